/*
 * Checks how the command line handles files and devices. Reads and writes keep timestamped backups
 * for each serial, and write --verify reads the device back and names a mismatched field. diff
 * lists field changes between two images, and a failed write leaves the target file intact with no
 * temporary file beside it. Simulated receivers and repeaters stand in for devices, and a file
 * size limit on the child process stands in for a full disk. Exit 1 marks a refused or failed run,
 * and 2 marks a call missing an argument.
 */
#include "cli_runner.h"
#include "disk_faults.h"
#include "image/programming_file.h"
#include "sim/default_images.h"
#include "test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Splits output into lines, dropping the empty piece after the final newline.
QStringList lines(const QString& text) {
    return text.split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(CliSafeWrite, ReadsKeepBackupsThatBackupsListsNewestFirst) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    // Before any read, the serial has no backups and the listing is empty.
    EXPECT_EQ(runCli({"backups", "RC00A104711"}).out, "");
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", image}).status, 0);
    ASSERT_EQ(runCli({"write", "--simulate", "receiver", "--in", image}).status, 0);

    const CliResult listed = runCli({"backups", "RC00A104711"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList found = lines(listed.out);
    ASSERT_EQ(found.size(), 3) << "the read, the read before the write and the image written";
    // A line holds a timestamp, two spaces, and the backup path under the serial's folder, named
    // by date and time with an optional -N suffix. The image that was sent also ends in "
    // written".
    static const QRegularExpression line(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  "
        "(.*/Vexo/backups/RC00A104711/\\d{8}-\\d{6}(-\\d+)?\\.bin)(  written)?$");
    QStringList paths;
    for (const QString& entry : found) {
        const QRegularExpressionMatch match = line.match(entry);
        ASSERT_TRUE(match.hasMatch()) << entry.toStdString();
        paths << match.captured(1);
        // Every backup holds the same image as the read, compared on the parsed image rather than
        // on the file's bytes.
        EXPECT_EQ(programmingFile::parse(readFileBytes(match.captured(1))).image,
                  programmingFile::parse(readFileBytes(image)).image);
    }
    // The timestamps are fixed-width and zero-padded, so comparing the first 19 characters as text
    // compares the times.
    EXPECT_GE(found[0].left(19), found[1].left(19)) << "newest first";
    EXPECT_GE(found[1].left(19), found[2].left(19));
    EXPECT_TRUE(found[0].endsWith("  written")) << "the image written is the latest";
    EXPECT_FALSE(found[1].endsWith("  written"));
    // Two reads within one second get distinct names through the -N suffix.
    EXPECT_NE(paths[1], paths[2]) << "two reads in one second keep two files";
    // Without a serial the command exits 2.
    EXPECT_EQ(runCli({"backups"}).status, 2);
}

TEST(CliSafeWrite, WriteVerifyPassesOnASoundDeviceAndNamesTheFieldOnAFaultyOne) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", image}).status, 0);

    // A sound device reads back what was written, and the JSON output reports verified as true.
    const CliResult sound = runCli({"write", "--verify", "--simulate", "receiver", "--in", image});
    ASSERT_EQ(sound.status, 0) << sound.err.toStdString();
    EXPECT_TRUE(sound.out.contains(R"("verified":true)")) << sound.out.toStdString();

    // Block 3 starts inside slot 6 (bytes 190 to 227), in its name.
    const CliResult faulty =
        runCli({"write", "--verify", "--simulate", "receiver", "--sim-fault", "alter:3", "--in", image});
    // The mismatch found on read-back fails the run with exit 1.
    EXPECT_EQ(faulty.status, 1);
    // The command reads the device in the settings' language (English here), as the window does.
    EXPECT_TRUE(faulty.err.contains("Transmitter 6, Name")) << faulty.err.toStdString();

    const CliResult unchecked =
        runCli({"write", "--simulate", "receiver", "--sim-fault", "alter:3", "--in", image});
    EXPECT_EQ(unchecked.status, 0) << "without --verify the fault goes unseen";
}

TEST(CliSafeWrite, DiffListsTheChangesBetweenTwoImages) {
    TemporaryDocuments documents;
    const QString before = documents.path() + "/before.bin";
    const QString after = documents.path() + "/after.bin";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", before}).status, 0);
    QByteArray changed =
        programmingFile::parse(readFileBytes(before)).image; // a raw file beside a marked one
    // Slot 6 starts at byte 190, which is 5 × 38, so slots are 38 bytes long. Slot 3's 20-byte
    // name therefore starts at 2 × 38 = 76.
    changed.replace(2 * 38, 20, QByteArray("Room 12 bed").leftJustified(20, ' '));
    changed[610] = 5;
    writeFileBytes(after, changed);

    // The marked file's image starts at its first byte, so the same offsets read the old values
    // from it.
    const QString oldName = QString::fromUtf8(readFileBytes(before).mid(2 * 38, 20)).trimmed();
    const int oldVolume = readFileBytes(before).at(610);
    const CliResult diff = runCli({"diff", "--kind", "receiver", before, after});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    // The fields are named as the window's change list names them, in the settings' language.
    EXPECT_EQ(lines(diff.out), (QStringList{QString("Transmitter 3, Name '%1' -> 'Room 12 bed'").arg(oldName),
                                            QString("Buzzer volume: %1 -> 5").arg(oldVolume)}));
    EXPECT_TRUE(runCli({"diff", "--kind", "receiver", before, after, "--language", "DEUTSCH"})
                    .out.startsWith("Sender 3, Name"));
    // Two images alike are said to be so, which a failed run never is.
    const CliResult same = runCli({"diff", "--kind", "receiver", before, before});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "no differences\n");

    // A raw file of only 700 bytes is refused, and the message states its size.
    writeFileBytes(after, changed.left(700));
    const CliResult shortFile = runCli({"diff", "--kind", "receiver", before, after});
    EXPECT_EQ(shortFile.status, 1);
    EXPECT_TRUE(shortFile.err.contains("700 bytes")) << shortFile.err.toStdString();
    // A marked file that lost the end of its trailer is named as cut, not as of a wrong size.
    writeFileBytes(after, readFileBytes(before).chopped(5));
    const CliResult cut = runCli({"diff", "--kind", "receiver", before, after});
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(cut.err.contains("trailer is cut short")) << cut.err.toStdString();
    // Passing only one file exits 2.
    EXPECT_EQ(runCli({"diff", "--kind", "receiver", before}).status, 2);
}

namespace {

// vexo-cli with no file of its growing beyond `bytes`, as on a disk that fills up.
CliResult runCliOnFullDisk(const QStringList& arguments, rlim_t bytes) {
    // The modifier runs in the child between fork and exec, so only the CLI gets the limit and the
    // test process keeps writing freely.
    QProcess process;
    process.setChildProcessModifier([bytes] { FileSizeLimit::limitChild(bytes); });
    process.start(testPaths::cliProgram(), arguments);
    // Waits up to 30 seconds before collecting the status and output.
    process.waitForFinished(30000);
    return collectCli(process);
}

} // namespace

// A file the command line writes on a full disk: exit 1 with one line naming the file, the
// file it was to replace whole, no temporary file.
TEST(CliSafeWrite, AFullDiskFailsTheCommandAndKeepsTheOldFile) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/base.bin";
    writeFileBytes(base, sim::defaultsForCode(3).image);
    const QString out = documents.path() + "/out/old.bin";
    QDir().mkpath(documents.path() + "/out");
    const QByteArray old("the file that was there");
    // Each case pairs a command that writes to out with the size limit its child runs under.
    const struct {
        const char* what;
        QStringList arguments;
        rlim_t limit;
    } cases[] = {
        {"encode", {"encode", "--kind", "receiver", "--base", base, "--json", "{}", "--out", out}, 0},
        {"read of a pager", {"read", "--simulate", "pager-next", "--out", out}, 4096},
        {"csv export", {"csv", "export", "--kind", "receiver", base, "--out", out}, 10},
    };
    for (const auto& c : cases) {
        // The old content is written again before every case, so the check proves that this run
        // left it alone.
        writeFileBytes(out, old);
        const CliResult result = runCliOnFullDisk(c.arguments, c.limit);
        EXPECT_EQ(result.status, 1) << c.what << ": " << result.err.toStdString();
        // Only lines starting with "vexo-cli: " count; progress text also goes to stderr.
        const QStringList said =
            lines(result.err).filter(QRegularExpression("^vexo-cli: ")); // not the progress
        ASSERT_EQ(said.size(), 1) << c.what << ": " << result.err.toStdString();
        EXPECT_TRUE(said[0].startsWith("vexo-cli: cannot write " + out + ": "))
            << c.what << ": " << result.err.toStdString();
        EXPECT_EQ(readFileBytes(out), old) << c.what;
        // Hidden files are listed too, so a dot-named temporary file left behind would show up.
        EXPECT_EQ(QDir(documents.path() + "/out").entryList(QDir::Files | QDir::Hidden),
                  QStringList{"old.bin"})
            << c.what;
    }
}

// A read on a full disk: the command fails, and `backups` never lists the backup it could not
// write.
TEST(CliSafeWrite, ABackupThatCannotBeWrittenIsNeverListed) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    // The first read succeeds and leaves exactly one backup.
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", image}).status, 0);
    // Under a 100-byte limit the second read fails. Its backup must not be listed and must not
    // remain as a partial file.
    const CliResult full = runCliOnFullDisk({"read", "--simulate", "receiver", "--out", image}, 100);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(lines(runCli({"backups", "RC00A104711"}).out).size(), 1) << "only the whole backup";
    const QDir folder(documents.path() + "/Vexo/backups/RC00A104711");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no empty or temporary file";
}

// A receiver's file written to a repeater is refused before anything is sent; a raw image of a
// size receivers and repeaters share needs --kind, and only the device's own kind is taken.
TEST(CliSafeWrite, WriteRefusesAFileOfAnotherKindOrDevice) {
    TemporaryDocuments documents;
    const QString memory = documents.path() + "/repeater.bin";
    const QString receiverFile = documents.path() + "/receiver.bin";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--out", receiverFile}).status, 0);
    ASSERT_EQ(
        runCli({"read", "--simulate", "repeater:" + memory, "--out", documents.path() + "/r.bin"}).status, 0);
    const QByteArray before = readFileBytes(memory);
    const QString raw = documents.path() + "/raw.bin";
    // The receiver's image without its marking, so the file alone does not tell write its kind.
    writeFileBytes(raw, programmingFile::parse(readFileBytes(receiverFile)).image);
    const QString otherSerial = documents.path() + "/other.bin";
    // A marked file holding the first 780 bytes of this repeater's memory, composed with RP0999 in
    // place of the repeater's own details.
    writeFileBytes(otherSerial, programmingFile::compose(before.left(780),
                                                         {4, "RP0999", "V1", QDateTime::currentDateTime()}));

    const struct {
        const char* what;
        QStringList arguments;
        const char* reason;
    } refusals[] = {
        {"a receiver's file", {"--in", receiverFile}, "device of code 3"},
        {"a raw file without its kind", {"--in", raw}, "--kind"},
        {"a raw file said to be a receiver's", {"--in", raw, "--kind", "receiver"}, "receiver"},
        {"another repeater's file", {"--in", otherSerial}, "--other-serial"},
    };
    // Each refusal must give its reason and say that nothing was sent. The unchanged memory file
    // shows the device was not touched.
    for (const auto& refusal : refusals) {
        const CliResult result =
            runCli(QStringList{"write", "--simulate", "repeater:" + memory} + refusal.arguments);
        EXPECT_EQ(result.status, 1) << refusal.what;
        // Each refusal produces exactly one error line starting with "vexo-cli: ".
        EXPECT_EQ(lines(result.err).filter(QRegularExpression("^vexo-cli: ")).size(), 1) << refusal.what;
        EXPECT_TRUE(result.err.contains(refusal.reason) && result.err.contains("nothing was sent"))
            << refusal.what << ": " << result.err.toStdString();
        EXPECT_EQ(readFileBytes(memory), before) << refusal.what;
    }
    // With --other-serial, the file from another repeater is accepted.
    const CliResult taken =
        runCli({"write", "--simulate", "repeater:" + memory, "--in", otherSerial, "--other-serial"});
    EXPECT_EQ(taken.status, 0) << taken.err.toStdString();
}
