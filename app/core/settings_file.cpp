/*
 * Reads and writes the Settings section of the settings file under the documents folder. A load
 * parses the whole file with IniDocument and takes one value. A store takes the file lock, parses,
 * changes one key and writes the whole text atomically. readSettingsText creates a missing file
 * before reading, so both paths find a file. saveToSettings wraps storeSetting and prints file
 * problems instead of raising them.
 */
#include "core/settings_file.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/ini_document.h"
#include "core/platform_services.h"

#include <QDir>
#include <QFile>

namespace settingsFile {
namespace {

const QString sectionName = QStringLiteral("Settings");

// The settings file's text; the file is created empty when missing (never truncating one that
// another program has just written). SettingsFileError when it can be neither created nor read.
QString readSettingsText() {
    const QString path = settingsFilePath();
    if (path.isEmpty()) {
        throw SettingsFileError("no documents folder is known");
    }
    QFile file(path);
    // NewOnly refuses a file that exists, so one created by another program between the checks is
    // left untouched, and the last exists() then lets that case through without throwing.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !file.exists()) {
        throw SettingsFileError("cannot create " + path + ": " + file.errorString());
    }
    // This closes the new empty file before reopening read-only; when nothing was opened, close
    // does nothing.
    file.close();
    if (!file.open(QIODevice::ReadOnly)) {
        throw SettingsFileError("cannot read " + path + ": " + file.errorString());
    }
    return QString::fromUtf8(file.readAll());
}

void printProblem(const SettingsFileError& error) {
    console::printLine(QString("Settings error: ") + error.what());
}

} // namespace

QString programFolderPath() {
    const QString documents = platform::documentsFolder().path();
    return documents.isEmpty() ? QString() : documents + "/Vexo";
}

QString settingsFilePath() {
    const QString folder = programFolderPath();
    return folder.isEmpty() ? QString() : folder + "/settings.ini";
}

QString loadFromSettings(const QString& key) {
    const QString folder = programFolderPath();
    if (QDir(folder).exists()) {
        console::printLine("exist");
    } else {
        console::printLine("not exist");
        // An empty folder means there is no documents folder; that case and a failed mkpath both
        // give "", as a missing key does.
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            console::printLine("Settings error: cannot create the folder " + folder);
            return {};
        }
    }
    try {
        return IniDocument::parse(readSettingsText()).value(sectionName, key);
    } catch (const SettingsFileError& error) {
        printProblem(error);
        return {};
    }
}

void storeSetting(const QString& key, const QString& value) {
    // Key and value are both checked before any lock or read, so a bad pair writes nothing.
    for (const QString& part : {key, value}) {
        if (part.contains('\n') || part.contains('\r')) {
            throw SettingsValueError(
                QString("the setting %1 cannot hold a line break; nothing was saved").arg(key.simplified()));
        }
    }
    const QString path = settingsFilePath();
    if (path.isEmpty()) {
        throw SettingsFileError("no documents folder is known");
    }
    try {
        const FileLock lock(path);
        IniDocument document = IniDocument::parse(readSettingsText());
        // An empty value is always written, because value() also gives "" for a missing key, and
        // skipping the write here would leave the key absent.
        if (!value.isEmpty() && document.value(sectionName, key) == value) {
            return; // the file already holds it: no rewrite, no sync
        }
        document.setValue(sectionName, key, value);
        writeFileAtomically(path, document.toText().toUtf8());
    } catch (const FileLockError& error) {
        throw SettingsFileError(QString("cannot lock ") + error.what());
    } catch (const FileError& error) {
        throw SettingsFileError(QString("cannot write ") + error.what());
    }
}

void saveToSettings(const QString& key, const QString& value) {
    try {
        storeSetting(key, value);
    } catch (const SettingsFileError& error) {
        printProblem(error);
    }
}

} // namespace settingsFile
