#include "core/settings_file.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/ini_document.h"
#include "core/platform_services.h"

#include <QDir>
#include <QFile>

namespace settingsFile {
namespace {

const QString sectionName = QStringLiteral("Settings");

// Reads the settings file, creating it empty when missing. Gives false (after printing why)
// when the file can be neither created nor read.
bool readSettingsText(QString& text) {
    const QString path = settingsFilePath();
    if (path.isEmpty()) {
        console::printLine("Settings error: no documents folder is known");
        return false;
    }
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
        console::printLine("Settings error: cannot create " + path + ": " + file.errorString());
        return false;
    }
    file.close();
    if (!file.open(QIODevice::ReadOnly)) {
        console::printLine("Settings error: cannot read " + path + ": " + file.errorString());
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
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
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            console::printLine("Settings error: cannot create the folder " + folder);
            return {};
        }
    }
    QString text;
    if (!readSettingsText(text)) {
        return {};
    }
    return IniDocument::parse(text).value(sectionName, key);
}

void saveToSettings(const QString& key, const QString& value) {
    for (const QString& part : {key, value}) {
        if (part.contains('\n') || part.contains('\r')) {
            throw SettingsValueError(QString("the setting %1 cannot hold a line break; nothing was saved").arg(key.simplified()));
        }
    }
    QString text;
    if (!readSettingsText(text)) {
        return;
    }
    IniDocument document = IniDocument::parse(text);
    document.setValue(sectionName, key, value);

    try {
        writeFileAtomically(settingsFilePath(), document.toText().toUtf8());
    } catch (const FileError& error) {
        console::printLine(QString("Settings error: cannot write ") + error.what());
    }
}

} // namespace settingsFile
