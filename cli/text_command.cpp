/*
 * Prints the translated text for one KEY in the language the options select; an empty lookup
 * result is reported as an unknown key.
 */
#include "cli/commands.h"

#include "i18n/i18n_manager.h"

int runTextCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    loadLanguageOption(rest);
    if (rest.size() != 1) {
        throw UsageError("text needs exactly one KEY");
    }
    const QString text = I18Manager::getString(rest.first());
    if (text.isEmpty()) {
        throw CommandFailure("no such key " + rest.first().toStdString());
    }
    standardOutput() << text << '\n';
    return 0;
}
