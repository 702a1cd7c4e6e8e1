#include "../link/link_fixture.h"
#include "core/app_error.h"
#include "device/backups.h"
#include "device/device_image.h"
#include "device/programming.h"
#include "disk_faults.h"
#include "image/programming_file.h"
#include "store/image_store.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QDir>
#include <QFile>
#include <functional>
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
    EXPECT_EQ(backups::load(kept.first().path), screenConnection().programData);
    EXPECT_EQ(deviceImage::lastKnown(), screenConnection().programData);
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
    EXPECT_TRUE(link.dialogs->alerts.first().contains("backup"))
        << link.dialogs->alerts.first().toStdString();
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
    EXPECT_EQ(QDir(backups::folderFor("RC1")).entryList(QDir::Files | QDir::Hidden).size(), 20)
        << "no temporary file";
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
    EXPECT_FALSE(marked.marks->written);
    EXPECT_EQ(QDir(folder + "/damaged").entryList(QDir::Files),
              (QStringList{"20261216-090000.bin", "20261216-090100.bin", "20261216-090200.bin"}))
        << "set aside whole, byte for byte";
    EXPECT_EQ(readFileBytes(folder + "/damaged/20261216-090100.bin"), damaged);
}

// Twenty empty files dated in the future (a clock once set ahead, crashes): they are no
// backups, so they are set aside, never deleted, and the read's own backup is kept and listed.
TEST(Backups, EmptyFilesDatedInTheFutureNeitherCountNorPushOutTheNewBackup) {
    TemporaryDocuments documents;
    const QString folder = backups::folderFor("RC1");
    QDir().mkpath(folder);
    for (int n = 0; n < 20; ++n) {
        writeFileBytes(folder + QString("/2031%1-120000.bin").arg(1001 + n), {});
    }
    const QString kept = backups::keep("RC1", QByteArray(780, 7), firstRead);
    const QList<backups::Backup> listed = backups::list("RC1");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].path, kept);
    EXPECT_EQ(QDir(folder + "/damaged").entryList(QDir::Files).size(), 20);
    EXPECT_TRUE(backups::holds(kept, QByteArray(780, 7)));
    EXPECT_FALSE(backups::holds(kept, QByteArray(780, 8)));
}

// The newest 20 are the newest by the time each file's trailer holds, whatever the names say;
// whole backups from a clock set ahead count, but never push out the one just written.
TEST(Backups, TheNewestTwentyAreChosenByTheTimeInTheTrailers) {
    TemporaryDocuments documents;
    const QString folder = backups::folderFor("RC1");
    QDir().mkpath(folder);
    // Names in the opposite order of the times inside: the file named newest is the oldest.
    for (int n = 0; n < 20; ++n) {
        const QDateTime made = firstRead.addDays(-100 + n);
        writeFileBytes(
            folder + QString("/2030%1-120000.bin").arg(1231 - n),
            programmingFile::compose(QByteArray(780, static_cast<char>(n)), {3, "RC1", "V1", made}));
    }
    backups::keep("RC1", QByteArray(780, 'n'), firstRead);
    QList<backups::Backup> listed = backups::list("RC1");
    ASSERT_EQ(listed.size(), 20);
    EXPECT_EQ(backups::load(listed[0].path), QByteArray(780, 'n'));
    EXPECT_EQ(backups::load(listed[1].path), QByteArray(780, 19));
    EXPECT_EQ(backups::load(listed.last().path), QByteArray(780, 1)) << "the oldest by its trailer went";
    EXPECT_FALSE(QFile::exists(folder + "/20301231-120000.bin"));

    // Twenty whole backups from a clock set ahead: the read made now stays among the 20.
    for (int n = 0; n < 20; ++n) {
        backups::keep("RC1", QByteArray(780, static_cast<char>(40 + n)), firstRead.addYears(5).addSecs(n));
    }
    const QString now = backups::keep("RC1", QByteArray(780, 'z'), firstRead.addSecs(60));
    listed = backups::list("RC1");
    ASSERT_EQ(listed.size(), 20);
    EXPECT_EQ(listed.last().path, now) << "the backup just written is never pruned";
}

namespace {

// Reads the receiver, then lets `spoil` act on the disk: why a write would be refused.
QString refusalAfterRead(const std::function<void()>& spoil) {
    LinkFixture link;
    auto device = installDevice(3);
    EXPECT_TRUE(link.connectAndRead());
    EXPECT_TRUE(writeRefusal().isEmpty() || lastReadKeeping().backupPath.isEmpty());
    spoil();
    return writeRefusal();
}

} // namespace

// A write starts only when a whole backup of what the device holds reads back: none could be
// written (a file where the folder belongs), or the one written was damaged since.
TEST(Backups, NoWriteWithoutABackupOfWhatTheDeviceHolds) {
    TemporaryDocuments documents;
    QDir().mkpath(documents.path() + "/Vexo");
    writeFileBytes(documents.path() + "/Vexo/backups", "a file where the folder belongs");
    EXPECT_TRUE(refusalAfterRead([] {}).startsWith("Nothing was written: there is no whole backup"));
}

TEST(Backups, NoWriteWhenTheBackupNoLongerReadsBack) {
    TemporaryDocuments documents;
    EXPECT_TRUE(refusalAfterRead([] {
                    const QString path = lastReadKeeping().backupPath;
                    QByteArray bytes = readFileBytes(path);
                    bytes[10] = static_cast<char>(bytes[10] ^ 1);
                    writeFileBytes(path, bytes);
                }).startsWith("Nothing was written"));
}

// A confirmed write keeps what the device now holds as its latest backup, marked as written, so
// the next save needs no new read; the read's backup stays beside it.
TEST(Backups, AConfirmedWriteKeepsTheWrittenImageAsTheLatestBackup) {
    TemporaryDocuments documents;
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    const QByteArray read = screenConnection().programData;
    screenConnection().programData.replace(631, 8, "Ward 9  ");
    screenConnection().verifyAfterWrite = false;
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 30000));
    const QList<backups::Backup> kept = backups::list("RC00A104711");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].written);
    EXPECT_EQ(backups::load(kept[0].path), screenConnection().programData);
    EXPECT_FALSE(kept[1].written);
    EXPECT_EQ(backups::load(kept[1].path), read);
    EXPECT_TRUE(lastWriteProblems().isEmpty());
    EXPECT_TRUE(writeRefusal().isEmpty()) << "the written image is the backup of what the device holds";
}

// A colleague's image in the database, newer than the backups here, is the device's newest: the
// site tools use it, and opening it keeps it here once as a backup of its own time. One marked
// with another device is refused rather than opened.
TEST(Backups, AColleaguesNewerImageInTheDatabaseIsTheNewestAndOpensAsABackupHere) {
    TemporaryDocuments documents;
    const QString serial = "RC00A104711";
    backups::keep(serial, QByteArray(780, 'a'), firstRead);
    const auto colleague = [&](const QByteArray& image, const QString& markedSerial, int hoursLater) {
        programmingFile::Marks marks;
        marks.deviceCode = 3;
        marks.serialNumber = markedSerial;
        marks.savedAt = firstRead.addSecs(hoursLater * 3600);
        imageStore::keep({serial, "RECEIVER", marks.savedAt.toString("yyyy-MM-ddTHH:mm:ss"),
                          programmingFile::crc32(image), false, programmingFile::compose(image, marks)});
    };
    colleague(QByteArray(780, 'b'), serial, 1);
    EXPECT_EQ(backups::newest(serial)->image, QByteArray(780, 'b'));
    const QString path = backups::newestFile(serial);
    EXPECT_EQ(backups::load(path), QByteArray(780, 'b'));
    EXPECT_TRUE(backups::isBackupFile(path));
    EXPECT_EQ(backups::newestFile(serial), path) << "kept once";
    EXPECT_EQ(backups::list(serial).size(), 2);

    colleague(QByteArray(780, 'c'), "RC00A999999", 2);
    EXPECT_THROW(backups::newestFile(serial), AppError);
    EXPECT_EQ(backups::list(serial).size(), 2) << "nothing kept of it";
}
