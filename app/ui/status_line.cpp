/*
 * Finds the main window through the dialogs' global context and shows or reads its status bar
 * message; with no such window, nothing is shown and the text read is empty.
 */
#include "ui/status_line.h"

#include "ui/widget_user_dialogs.h"

#include <QMainWindow>
#include <QStatusBar>

namespace statusLine {

namespace {

// Milliseconds a message stays before the status bar clears it.
constexpr int shownMs = 20000;

QMainWindow* mainWindowOf() {
    QWidget* context = widgetUserDialogs::globalContext();
    return context == nullptr ? nullptr : qobject_cast<QMainWindow*>(context->window());
}

} // namespace

void show(const QString& text) {
    if (QMainWindow* window = mainWindowOf()) {
        window->statusBar()->showMessage(text, shownMs);
    }
}

QString shown() {
    QMainWindow* window = mainWindowOf();
    // Uses findChild instead of statusBar(), which would create a status bar just to read it.
    auto* bar =
        window == nullptr ? nullptr : window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bar == nullptr ? QString() : bar->currentMessage();
}

} // namespace statusLine
