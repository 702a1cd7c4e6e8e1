#pragma once

#include "core/app_error.h"

#include <QString>

// The two user settings ("currentLanguage", "SettingsFolder") in section "Settings" of
// "<documents>/Vexo/settings.ini". Problems with the folder or the file are printed and never
// raised: a load then gives "" and a save leaves the previous file in place. Programs sharing the
// documents folder serialise their saves with the file's lock (core/file_lock.h); a load needs
// none, since a save replaces the whole file at once.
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

// A settings file that cannot be read, locked in time or written; the message names it.
class SettingsFileError : public AppError {
public:
    using AppError::AppError;
};

// Sets the key in section "Settings" and rewrites the file atomically (a temporary file that
// replaces the old one), so a crash or a full disk never leaves a truncated file. The read,
// change and rewrite happen under the file's lock, so saves by several programs at once all
// last. Throws SettingsValueError, before anything is written, for a key or value with a line
// break; prints any other problem.
void saveToSettings(const QString& key, const QString& value);
// saveToSettings that raises the other problems too, as SettingsFileError.
void storeSetting(const QString& key, const QString& value);

} // namespace settingsFile
