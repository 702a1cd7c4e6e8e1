/*
 * Checks the settings file in the temporary documents folder. loadFromSettings and saveToSettings
 * read and write keys of the [Settings] section: the first load creates the folder and an empty
 * file, other sections and keys keep their order, and a save is skipped when the value is
 * unchanged. Unusable locations only print a 'Settings error: ' line and give empty text, while a
 * key or value holding a line break throws SettingsValueError before the file changes. The last
 * test bounds the processor time of one read and one save of a large file.
 */
#include "core/settings_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>

using settingsFile::loadFromSettings;
using settingsFile::saveToSettings;

TEST(SettingsFile, FirstLoadCreatesFolderAndEmptyFileAndGivesEmptyText) {
    TemporaryDocuments documents;
    ConsoleCapture console;

    // The first load reports on the console that the file did not exist and creates it empty; the
    // next load prints just 'exist'.
    EXPECT_EQ(loadFromSettings("currentLanguage"), "");
    EXPECT_TRUE(console.contains("not exist"));
    EXPECT_TRUE(QFile::exists(documents.settingsPath()));
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "");

    loadFromSettings("currentLanguage");
    EXPECT_EQ(console.lines().last(), "exist");
}

// A value the file already holds is not written again (a read saves the port that answered every
// time): the file is not replaced, so nothing is synced to the disk.
TEST(SettingsFile, SavingTheValueTheFileHoldsLeavesTheFileAlone) {
    TemporaryDocuments documents;
    loadFromSettings("currentLanguage");
    saveToSettings("lastPort", "/dev/ttyUSB0");
    // A new inode number shows the file was replaced by a new one, and 0 stands for a failed stat.
    const auto inode = [&documents] {
        struct stat status {};
        return ::stat(QFile::encodeName(documents.settingsPath()).constData(), &status) == 0 ? status.st_ino
                                                                                             : 0;
    };
    const auto before = inode();
    ASSERT_NE(before, 0u);
    saveToSettings("lastPort", "/dev/ttyUSB0");
    EXPECT_EQ(inode(), before) << "not replaced";
    saveToSettings("lastPort", "/dev/ttyUSB1");
    EXPECT_NE(inode(), before) << "a changed value is written";
    EXPECT_EQ(loadFromSettings("lastPort"), "/dev/ttyUSB1");
}

TEST(SettingsFile, WriterFormatKeepsOrderAndOneEntryPerKey) {
    TemporaryDocuments documents;
    loadFromSettings("currentLanguage");

    saveToSettings("currentLanguage", "English");
    // A file written from empty opens with an empty line before '[Settings]', and each entry is
    // 'key = value' on its own line.
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "\n[Settings]\ncurrentLanguage = English\n");

    saveToSettings("SettingsFolder", "/home/tech/Vexo data");
    saveToSettings("currentLanguage", "DEUTSCH");
    // Changing a key updates its line where it stands, so currentLanguage stays ahead of the later
    // SettingsFolder.
    EXPECT_EQ(readFileBytes(documents.settingsPath()),
              "\n[Settings]\ncurrentLanguage = DEUTSCH\nSettingsFolder = /home/tech/Vexo data\n");
    EXPECT_EQ(loadFromSettings("currentLanguage"), "DEUTSCH");
    EXPECT_EQ(loadFromSettings("SettingsFolder"), "/home/tech/Vexo data");
    EXPECT_EQ(loadFromSettings("missing"), "");
}

TEST(SettingsFile, HandWrittenFileKeepsExtraKeysAndSectionsButLosesComments) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    writeFileBytes(documents.settingsPath(), "; written by hand\n"
                                             "top = 1\n"
                                             "[Other]\n"
                                             "colour = blue\n"
                                             "\n"
                                             "[Settings]\n"
                                             "# the language\n"
                                             "currentLanguage=Norsk\n"
                                             "extra = kept\n");

    EXPECT_EQ(loadFromSettings("currentLanguage"), "Norsk");
    // Only keys under [Settings] count, so the 'colour' under [Other] is not found.
    EXPECT_EQ(loadFromSettings("colour"), "") << "keys of other sections are not settings";

    saveToSettings("SettingsFolder", "D:\\data");
    // The rewrite drops the comment lines and the blank line, and it writes
    // 'currentLanguage=Norsk' in the spaced form. The key before any header and the [Other]
    // section are kept, and the new key goes at the end of [Settings]. Because the file starts
    // with a key rather than a header, it gets no empty line at the top.
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "top = 1\n"
                                                       "[Other]\n"
                                                       "colour = blue\n"
                                                       "[Settings]\n"
                                                       "currentLanguage = Norsk\n"
                                                       "extra = kept\n"
                                                       "SettingsFolder = D:\\data\n");
}

TEST(SettingsFile, AFileWithoutTheSectionGetsItAppended) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    writeFileBytes(documents.settingsPath(), "[Window]\nwidth = 800\n");

    saveToSettings("currentLanguage", "Espanol");
    // The missing section is appended after the existing ones. As with a fresh file, the text
    // opens with an empty line before the first header.
    EXPECT_EQ(readFileBytes(documents.settingsPath()),
              "\n[Window]\nwidth = 800\n[Settings]\ncurrentLanguage = Espanol\n");
}

TEST(SettingsFile, UnusableLocationsGiveEmptyTextAndNeverThrow) {
    TemporaryDocuments documents;
    ConsoleCapture console;

    // The settings file is a folder: it can be neither read nor replaced.
    QDir().mkpath(documents.settingsPath());
    // The loads give empty text and the saves do not throw; the folder standing in the file's
    // place is left as it is.
    EXPECT_EQ(loadFromSettings("currentLanguage"), "");
    EXPECT_NO_THROW(saveToSettings("currentLanguage", "English"));
    EXPECT_TRUE(QFileInfo(documents.settingsPath()).isDir());

    // The documents folder lies below a plain file: the program folder cannot be created.
    writeFileBytes(documents.path() + "/plain", "x");
    // The documents folder is taken from this variable, so pointing it below a plain file makes
    // the program folder impossible to create.
    qputenv("VEXO_DOCUMENTS_DIR", (documents.path() + "/plain/docs").toUtf8());
    EXPECT_EQ(loadFromSettings("currentLanguage"), "");
    EXPECT_NO_THROW(saveToSettings("currentLanguage", "English"));
    EXPECT_TRUE(std::any_of(console.lines().begin(), console.lines().end(),
                            [](const QString& line) { return line.startsWith("Settings error: "); }));
}

// Non-ASCII text goes to the file as UTF-8 and comes back the same (a folder named with "ü").
TEST(SettingsFile, ANonAsciiFolderIsStoredAsUtf8AndReadBackUnchanged) {
    TemporaryDocuments documents;
    loadFromSettings("SettingsFolder");
    const QString folder = QString::fromUtf8("/home/tech/Prüfungen/Büro Ø");
    saveToSettings("SettingsFolder", folder);
    // The value is written as its UTF-8 bytes with no escaping, after the same empty line and
    // header as any fresh file.
    EXPECT_EQ(readFileBytes(documents.settingsPath()),
              "\n[Settings]\nSettingsFolder = " + folder.toUtf8() + "\n");
    EXPECT_EQ(loadFromSettings("SettingsFolder"), folder);
    saveToSettings("currentLanguage", "DEUTSCH");
    EXPECT_EQ(loadFromSettings("SettingsFolder"), folder) << "a rewrite keeps it";
}

TEST(SettingsFile, ALineBreakInAKeyOrValueIsRefusedBeforeTheFileChanges) {
    TemporaryDocuments documents;
    loadFromSettings("SettingsFolder");
    saveToSettings("SettingsFolder", "/srv/data");
    const QByteArray before = readFileBytes(documents.settingsPath());
    const std::pair<QString, QString> refused[] = {
        {"SettingsFolder", "/srv/a\n[Other]\nx = 1"},
        {"SettingsFolder", "/srv/a\rb"},
        {"current\nLanguage", "English"},
    };
    // A lone CR is refused as well as an LF, in values and in keys. Unlike the location errors
    // these throw, and the file keeps its earlier bytes.
    for (const auto& [key, value] : refused) {
        EXPECT_THROW(saveToSettings(key, value), settingsFile::SettingsValueError) << value.toStdString();
    }
    EXPECT_EQ(readFileBytes(documents.settingsPath()), before);
}

TEST(SettingsFile, ASectionHeaderFollowedByACommentIsStillTheHeader) {
    TemporaryDocuments documents;
    loadFromSettings("currentLanguage");
    writeFileBytes(
        documents.settingsPath(),
        "[Settings] ; written by hand\ncurrentLanguage = Norsk\n[Other]# x\ncurrentLanguage = Deutsch\n");
    // Text after the closing bracket, whether '; ...' or '# x', is ignored. The second
    // currentLanguage therefore belongs to [Other], and the first one, 'Norsk', is found.
    EXPECT_EQ(loadFromSettings("currentLanguage"), "Norsk");
}

// Reading and rewriting take time in proportion to the file: a 1.5 MB file of 100,000 sections
// is read and saved in well under a second of processor time each (counted generously for slow,
// sanitised builds; processor time, so a busy machine does not make the test fail).
TEST(SettingsFile, AHundredThousandSectionsAreReadAndSavedInLinearTime) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    QByteArray text;
    for (int n = 0; n < 100000; ++n) {
        text += "[S" + QByteArray::number(n) + "]\nk = v\n";
    }
    text += "[Settings]\ncurrentLanguage = Norsk\n";
    // Sections [S1000] to [S9999] take 14 bytes each and [S10000] on take 15, so 9,000 × 14 +
    // 90,000 × 15 = 1,476,000 bytes already pass the bound.
    ASSERT_GT(text.size(), 1400000);
    writeFileBytes(documents.settingsPath(), text);

    const std::clock_t start = std::clock();
    EXPECT_EQ(loadFromSettings("currentLanguage"), "Norsk");
    saveToSettings("SettingsFolder", "/data");
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 15.0) << "a read and a save of 1.5 MB";

    EXPECT_EQ(loadFromSettings("SettingsFolder"), "/data");
    const QByteArray saved = readFileBytes(documents.settingsPath());
    // The save keeps all 100,000 sections in order, opens with the empty line before the first
    // header and puts SettingsFolder after currentLanguage.
    EXPECT_TRUE(saved.startsWith("\n[S0]\nk = v\n[S1]\nk = v\n"));
    EXPECT_TRUE(
        saved.endsWith("[S99999]\nk = v\n[Settings]\ncurrentLanguage = Norsk\nSettingsFolder = /data\n"));
}
