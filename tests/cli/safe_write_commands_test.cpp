#include "cli_runner.h"
#include "test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

} // namespace

TEST(CliSafeWrite, ReadsKeepBackupsThatBackupsListsNewestFirst) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    EXPECT_EQ(runCli({"backups", "RC00A104711"}).out, "");
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", image}).status, 0);
    ASSERT_EQ(runCli({"write", "--simulate", "receiver", "--in", image}).status, 0);

    const CliResult listed = runCli({"backups", "RC00A104711"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList found = lines(listed.out);
    ASSERT_EQ(found.size(), 2) << "the read and the read before the write";
    static const QRegularExpression line(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  (.*/Vexo/backups/RC00A104711/\\d{8}-\\d{6}(-\\d+)?\\.bin)$");
    QStringList paths;
    for (const QString& entry : found) {
        const QRegularExpressionMatch match = line.match(entry);
        ASSERT_TRUE(match.hasMatch()) << entry.toStdString();
        paths << match.captured(1);
        EXPECT_EQ(readFileBytes(match.captured(1)), readFileBytes(image));
    }
    EXPECT_GE(found[0].left(19), found[1].left(19)) << "newest first";
    EXPECT_NE(paths[0], paths[1]) << "two reads in one second keep two files";
    EXPECT_EQ(runCli({"backups"}).status, 2);
}

TEST(CliSafeWrite, WriteVerifyPassesOnASoundDeviceAndNamesTheFieldOnAFaultyOne) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", image}).status, 0);

    const CliResult sound = runCli({"write", "--verify", "--simulate", "receiver", "--in", image});
    ASSERT_EQ(sound.status, 0) << sound.err.toStdString();
    EXPECT_TRUE(sound.out.contains(R"("verified":true)")) << sound.out.toStdString();

    // Block 3 starts inside slot 6 (bytes 190 to 227), in its name.
    const CliResult faulty =
        runCli({"write", "--verify", "--simulate", "receiver", "--sim-fault", "alter:3", "--in", image});
    EXPECT_EQ(faulty.status, 1);
    // The command reads the device in the settings' language (English here), as the window does.
    EXPECT_TRUE(faulty.err.contains("Transmitter 6, Name")) << faulty.err.toStdString();

    const CliResult unchecked = runCli({"write", "--simulate", "receiver", "--sim-fault", "alter:3", "--in", image});
    EXPECT_EQ(unchecked.status, 0) << "without --verify the fault goes unseen";
}

TEST(CliSafeWrite, DiffListsTheChangesBetweenTwoImages) {
    TemporaryDocuments documents;
    const QString before = documents.path() + "/before.bin";
    const QString after = documents.path() + "/after.bin";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", before}).status, 0);
    QByteArray changed = readFileBytes(before);
    changed.replace(2 * 38, 20, QByteArray("Room 12 bed").leftJustified(20, ' '));
    changed[610] = 5;
    writeFileBytes(after, changed);

    const QString oldName = QString::fromUtf8(readFileBytes(before).mid(2 * 38, 20)).trimmed();
    const int oldVolume = readFileBytes(before).at(610);
    const CliResult diff = runCli({"diff", "--kind", "receiver", before, after});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_EQ(lines(diff.out), (QStringList{QString("Transmitter 3: name '%1' -> 'Room 12 bed'").arg(oldName),
                                            QString("Buzzer volume: %1 -> 5").arg(oldVolume)}));
    EXPECT_EQ(runCli({"diff", "--kind", "receiver", before, before}).out, "");

    writeFileBytes(after, changed.left(700));
    const CliResult shortFile = runCli({"diff", "--kind", "receiver", before, after});
    EXPECT_EQ(shortFile.status, 1);
    EXPECT_TRUE(shortFile.err.contains("700 bytes")) << shortFile.err.toStdString();
    EXPECT_EQ(runCli({"diff", "--kind", "receiver", before}).status, 2);
}
