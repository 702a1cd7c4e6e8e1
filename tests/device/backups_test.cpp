#include "core/app_error.h"
#include "device/backups.h"
#include "device/device_image.h"
#include "../link/link_fixture.h"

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
