#include "core/app_error.h"
#include "device/backups.h"
#include "device/device_image.h"
#include "../link/link_fixture.h"
#include "disk_faults.h"
#include "image/programming_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QDateTime firstRead(QDate(2026, 12, 16), QTime(9, 30, 0));

} // namespace

TEST(Backups, TwentyOneReadsKeepTheNewestTwentyNewestFirst) {
    TemporaryDocuments documents;
    for (int n = 0; n < 21; ++n) {
        backups::keep("RC00A104711", QByteArray(780, static_cast<char>(n)), firstRead.addSecs(n * 61));
    }
    const QList<backups::Backup> kept = backups::list("RC00A104711");
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first().madeAt, firstRead.addSecs(20 * 61));
    EXPECT_EQ(kept.last().madeAt, firstRead.addSecs(61)) << "the oldest read is the one removed";
    EXPECT_EQ(kept.first().path, documents.path() + "/Vexo/backups/RC00A104711/20261216-095020.bin");
    for (int i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(backups::load(kept[i].path), QByteArray(780, static_cast<char>(20 - i))) << i;
    }
    EXPECT_EQ(QDir(documents.path() + "/Vexo/backups/RC00A104711").entryList(QDir::Files).size(), 20)
        << "no temporary files left behind";
}

TEST(Backups, TwoReadsInOneSecondKeepBoth) {
    TemporaryDocuments documents;
    backups::keep("RC1", "first", firstRead);
    backups::keep("RC1", "second", firstRead);
    const QList<backups::Backup> kept = backups::list("RC1");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(backups::load(kept[0].path), "second");
    EXPECT_EQ(backups::load(kept[1].path), "first");
}

TEST(Backups, SerialNumbersBecomeSafeFolderNames) {
    const struct {
        QString serial;
        QString folder;
    } cases[] = {
        {"RC00A104711", "RC00A104711"},
        {"../../etc", "______etc"},
        {"PN 16/B6", "PN_16_B6"},
        {QString("AB") + QChar(0) + QChar(0), "AB"},
        {"", "unknown"},
        {"..", "__"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(backups::safeFolderName(entry.serial), entry.folder) << entry.serial.toStdString();
    }
}

TEST(Backups, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    writeFileBytes(documents.path() + "/Vexo/backups", "a file where the folder belongs");
    EXPECT_THROW(backups::keep("RC1", "image", firstRead), AppError);
}

TEST(Backups, EveryCompleteReadFromADeviceIsKept) {
    TemporaryDocuments documents;
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    const QList<backups::Backup> kept = backups::list("RC00A104711");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(backups::load(kept.first().path), communication::programData);
    EXPECT_EQ(deviceImage::lastKnown(), communication::programData);
    EXPECT_TRUE(link.dialogs->alerts.isEmpty());
}

TEST(Backups, AReadWhoseBackupFailsTellsTheUser) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    writeFileBytes(documents.path() + "/Vexo/backups", "a file where the folder belongs");
    LinkFixture link;
    installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("backup")) << link.dialogs->alerts.first().toStdString();
}

// A full disk during the 21st backup: it throws, leaves no file and removes none of the 20.
TEST(Backups, ABackupThatCannotBeWrittenIsNotKeptAndRemovesNothing) {
    TemporaryDocuments documents;
    for (int n = 0; n < 20; ++n) {
        backups::keep("RC1", QByteArray(780, static_cast<char>(n)), firstRead.addSecs(n * 61));
    }
    const QList<backups::Backup> before = backups::list("RC1");
    for (const rlim_t limit : {rlim_t(0), rlim_t(500)}) {
        FileSizeLimit full(limit);
        EXPECT_THROW(backups::keep("RC1", QByteArray(780, 'x'), firstRead.addSecs(3600)), AppError) << limit;
    }
    const QList<backups::Backup> after = backups::list("RC1");
    ASSERT_EQ(after.size(), 20) << "the oldest good backup is still there";
    EXPECT_EQ(after.last().path, before.last().path);
    EXPECT_EQ(QDir(backups::folderFor("RC1")).entryList(QDir::Files | QDir::Hidden).size(), 20) << "no temporary file";
}

// Files in the folder that are no whole backup are never offered: an empty one, a marked one
// with a changed byte, a raw one cut short. A raw one of an image's size (an older version's
// backup) is.
TEST(Backups, OnlyWholeBackupsAreListed) {
    TemporaryDocuments documents;
    const QString folder = backups::folderFor("RC1");
    QDir().mkpath(folder);
    QByteArray damaged = programmingFile::compose(QByteArray(780, 1), {3, "RC1", "V1", firstRead});
    damaged[100] = 7;
    writeFileBytes(folder + "/20261216-090000.bin", {});
    writeFileBytes(folder + "/20261216-090100.bin", damaged);
    writeFileBytes(folder + "/20261216-090200.bin", QByteArray(779, 0));
    writeFileBytes(folder + "/20261216-090300.bin", QByteArray(780, 2));
    backups::keep("RC1", QByteArray(780, 3), firstRead);
    const QList<backups::Backup> listed = backups::list("RC1");
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(backups::load(listed[0].path), QByteArray(780, 3));
    EXPECT_EQ(backups::load(listed[1].path), QByteArray(780, 2));
    const programmingFile::Contents marked = backups::loadFile(listed[0].path);
    ASSERT_TRUE(marked.marks.has_value());
    EXPECT_EQ(marked.marks->serialNumber, "RC1");
    EXPECT_EQ(marked.marks->savedAt, firstRead);
}
