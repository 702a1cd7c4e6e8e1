#pragma once

#include "core/app_error.h"

#include <QString>

// The two user settings ("currentLanguage", "SettingsFolder") in section "Settings" of
// "<documents>/Vexo/settings.ini". Problems with the folder or the file are printed and never
// raised: a load then gives "" and a save leaves the previous file in place.
namespace settingsFile {

// "<documents>/Vexo"; empty when the platform knows no documents folder.
QString programFolderPath();
QString settingsFilePath();

// Creates the program folder and an empty settings file when missing; gives the key's value
// in section "Settings", or "".
QString loadFromSettings(const QString& key);

// A key or value that the file cannot hold: one with a line break would split its line.
class SettingsValueError : public AppError {
public:
    using AppError::AppError;
};

// Sets the key in section "Settings" and rewrites the file atomically (a temporary file that
// replaces the old one), so a crash or a full disk never leaves a truncated file. Throws
// SettingsValueError, before anything is written, for a key or value with a line break.
void saveToSettings(const QString& key, const QString& value);

} // namespace settingsFile
