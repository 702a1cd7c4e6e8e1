#include "cli/commands.h"

#include "core/settings_file.h"
#include "core/terminal_text.h"

#include <QFileInfo>

int runSettingsCommand(const QStringList& arguments) {
    const QString action = arguments.value(0);
    if (action == "get" && arguments.size() == 2) {
        standardOutput() << terminalText(settingsFile::loadFromSettings(arguments.at(1))) << '\n';
        return 0;
    }
    if (action == "set" && arguments.size() == 3) {
        // Loading first creates the program folder when it is missing.
        settingsFile::loadFromSettings(arguments.at(1));
        try {
            settingsFile::storeSetting(arguments.at(1), arguments.at(2));
        } catch (const AppError& error) {
            throw CommandFailure(error.what());
        }
        if (settingsFile::loadFromSettings(arguments.at(1)) != arguments.at(2).trimmed()) {
            throw CommandFailure("could not store the setting in " +
                                 settingsFile::settingsFilePath().toStdString());
        }
        return 0;
    }
    throw UsageError("settings needs get KEY or set KEY VALUE");
}
