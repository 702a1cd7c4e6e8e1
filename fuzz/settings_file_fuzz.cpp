// The settings file reader fed arbitrary files.
// Properties: the value read through the file is the parsed document's; writing the parsed
// document and reading it again changes nothing; a value set on it reads back after a rewrite.
#include "fuzz_support.h"

#include "core/ini_document.h"
#include "core/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    const QByteArray bytes = fuzzSupport::bytesOf(data, size);
    const QString path = settingsFile::settingsFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    const IniDocument document = IniDocument::parse(QString::fromUtf8(bytes));
    FUZZ_CHECK(settingsFile::loadFromSettings("currentLanguage") ==
               document.value("Settings", "currentLanguage"));

    const QString text = document.toText();
    FUZZ_CHECK(IniDocument::parse(text).toText() == text);

    settingsFile::saveToSettings("SettingsFolder", "/home/tech/Vexo Backups");
    FUZZ_CHECK(settingsFile::loadFromSettings("SettingsFolder") == "/home/tech/Vexo Backups");
    FUZZ_CHECK(settingsFile::loadFromSettings("currentLanguage") ==
               document.value("Settings", "currentLanguage"));
    return 0;
}
