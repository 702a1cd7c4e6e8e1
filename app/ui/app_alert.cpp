/*
 * Prints the message on the console, then shows it through userDialogs in an alert titled with
 * "AppName".
 */
#include "ui/app_alert.h"

#include "core/console.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"

void showAppAlert(const QString& message) {
    console::printLine(message);
    userDialogs().showAlert(I18Manager::getString(QStringLiteral("AppName")), message);
}
