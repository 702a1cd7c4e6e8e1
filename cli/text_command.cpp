#include "cli/commands.h"

#include "core/settings_file.h"
#include "i18n/i18n_manager.h"

int runTextCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    QString language = takeOption(rest, "--language");
    if (rest.size() != 1) {
        throw UsageError("text needs exactly one KEY");
    }
    if (language.isEmpty()) {
        language = settingsFile::loadFromSettings("currentLanguage");
    }
    if (language.isEmpty()) {
        language = QStringLiteral("English");
    }
    I18Manager manager;
    manager.readFileContent(language);
    standardOutput() << I18Manager::getString(rest.first()) << '\n';
    return 0;
}
