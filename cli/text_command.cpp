#include "cli/commands.h"

#include "i18n/i18n_manager.h"

int runTextCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    loadLanguageOption(rest);
    if (rest.size() != 1) {
        throw UsageError("text needs exactly one KEY");
    }
    standardOutput() << I18Manager::getString(rest.first()) << '\n';
    return 0;
}
