/*
 * Holds the single UserDialogs, built on first use as the console-printing default unless one was
 * installed before.
 */
#include "core/user_dialogs.h"

#include "core/console.h"

namespace {
std::unique_ptr<UserDialogs> _dialogs;
}

void UserDialogs::showAlert(const QString& title, const QString& message) {
    console::printLine(title + ": " + message);
}

UserDialogs& userDialogs() {
    if (!_dialogs) {
        _dialogs = std::make_unique<UserDialogs>();
    }
    return *_dialogs;
}

void installUserDialogs(std::unique_ptr<UserDialogs> dialogs) {
    _dialogs = std::move(dialogs);
}
