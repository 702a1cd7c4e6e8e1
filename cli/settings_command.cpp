/*
 * Reads or writes one named setting from the command line, with the team database's URL routed to
 * its own storage.
 */
#include "cli/commands.h"

#include "core/settings_file.h"
#include "core/terminal_text.h"
#include "store/team_database.h"

#include <QFileInfo>

int runSettingsCommand(const QStringList& arguments) {
    // A missing argument reads as an empty string, so argument lists that are too short fall
    // through to the usage error.
    const QString action = arguments.value(0);
    const bool teamUrl = arguments.value(1) == QLatin1String(teamDatabase::settingKey);
    if (action == "get" && arguments.size() == 2) {
        const QString value = settingsFile::loadFromSettings(arguments.at(1));
        // The team URL is printed through teamDatabase::shownSetting; every value passes through
        // terminalText.
        standardOutput() << terminalText(teamUrl ? teamDatabase::shownSetting(value) : value) << '\n';
        return 0;
    }
    // This branch comes before the general set, so the team key never reaches
    // settingsFile::storeSetting.
    if (action == "set" && arguments.size() == 3 && teamUrl) {
        // Its password goes to libpq's password file, never into the settings file.
        try {
            teamDatabase::storeUrl(arguments.at(2));
        } catch (const AppError& error) {
            throw CommandFailure(error.what());
        }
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
        // Reads the value back and compares it with the trimmed input: setting " abc " passes only
        // if "abc" is read.
        if (settingsFile::loadFromSettings(arguments.at(1)) != arguments.at(2).trimmed()) {
            throw CommandFailure("could not store the setting in " +
                                 settingsFile::settingsFilePath().toStdString());
        }
        return 0;
    }
    throw UsageError("settings needs get KEY or set KEY VALUE");
}
