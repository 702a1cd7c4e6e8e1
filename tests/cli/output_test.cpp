// What vexo-cli prints: JSON lines that hold device text as it was sent, terminal lines without
// control characters, warnings for what a read could not keep, and nothing but its own lines
// on standard error.
#include "cli_runner.h"
#include "image/programming_file.h"
#include "pager_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The control characters (C0 but the line feed and the carriage return before one, DEL, C1) in
// text meant for a terminal.
QString controlCharacters(const QString& text) {
    QString found;
    const QString lines = QString(text).replace("\r\n", "\n");
    for (const QChar c : lines) {
        const char16_t code = c.unicode();
        if ((code < 0x20 && c != '\n') || (code >= 0x7F && code <= 0x9F)) {
            found += QString::number(code, 16) + ' ';
        }
    }
    return found;
}

// The one JSON object standard output holds, or an empty object after a failure.
QJsonObject jsonLine(const CliResult& result) {
    EXPECT_TRUE(result.out.endsWith('\n') && result.out.count('\n') == 1) << result.out.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    return document.object();
}

QStringList errLines(const CliResult& result) {
    return result.err.split('\n', Qt::SkipEmptyParts);
}

} // namespace

// A serial number is device text: placeholders, quotes and escape sequences reach the JSON
// line as the device sent them and the terminal as visible characters.
TEST(CliOutput, ASerialNumberReachesTheJsonLineAsSentAndTheTerminalWithoutControlCharacters) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    const QString serials[] = {
        "AB%2CD%1",
        "%1%8%9%2",
        "Q\"u\\o'te",
        "\x1B[2J\x1B]0;x\x07",
        QString::fromUtf8("\xC2\x9B"
                          "31mRed"),
    };
    for (const QString& serial : serials) {
        const CliResult read =
            runCli({"read", "--simulate", "receiver", "--sim-serial", serial, "--out", image});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        const QJsonObject json = jsonLine(read);
        EXPECT_EQ(json["serial"].toString().trimmed(), serial);
        EXPECT_EQ(json["code"].toInt(), 3) << read.out.toStdString();
        EXPECT_EQ(json["kind"].toString(), "RECEIVER");
        EXPECT_EQ(controlCharacters(read.out + read.err), "") << read.err.toStdString();
    }

    const QString serial = "%1\x1B[2J%2";
    const QStringList device{"--simulate", "receiver", "--sim-serial", serial};
    const CliResult verbose = runCli(QStringList{"--verbose", "read", "--out", image} + device);
    ASSERT_EQ(verbose.status, 0) << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.contains("found Receiver %1\\x1B[2J%2")) << verbose.err.toStdString();
    EXPECT_EQ(controlCharacters(verbose.err), "");

    const CliResult write = runCli(QStringList{"write", "--in", image} + device);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    const QJsonObject written = jsonLine(write);
    EXPECT_EQ(written["serial"].toString().trimmed(), serial);
    EXPECT_EQ(written["verified"], QJsonValue(false));
    EXPECT_EQ(written["written"].toInt(), 768);
    EXPECT_EQ(controlCharacters(write.out + write.err), "");

    // A file saved from this device names it in a refusal: one line, no control character.
    const CliResult refused = runCli({"write", "--in", image, "--simulate", "receiver"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("saved from serial %1\\x1B[2J%2")) << refused.err.toStdString();
    EXPECT_EQ(controlCharacters(refused.err), "");
}

// Transmitter names of a pager are device text too: in its log file, a decode, a CSV on the
// terminal and a diff; and a settings value is file text.
TEST(CliOutput, TextFromImagesAndFilesReachesTheTerminalWithoutControlCharacters) {
    TemporaryDocuments documents;
    const QString memory = documents.path() + "/pager.bin";
    QByteArray pager = fixture::pagerImage();
    pager.replace(512, 20, QByteArray("Ro\x1B[2Jom\x07%1").leftJustified(20, ' '));
    writeFileBytes(memory, pager);
    const QString image = documents.path() + "/image.bin";
    const CliResult read =
        runCli({"read", "--simulate", "pager:" + memory, "--sim-serial", "PG1", "--out", image});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    ASSERT_TRUE(readFileBytes(documents.path() + "/Vexo/PG1.log").contains("Ro\\x1B[2Jom\\x07%1"))
        << "the log file shows the name's control characters as escapes, so an event stays one line";

    QByteArray renamed = pager.left(fixture::pagerSize);
    renamed.replace(532, 4, "\x1B[1m");
    const QString other = documents.path() + "/renamed.bin";
    writeFileBytes(other, renamed);
    const QString raw = documents.path() + "/raw.bin";
    writeFileBytes(raw, pager.left(fixture::pagerSize));
    ASSERT_EQ(runCli({"settings", "set", "SettingsFolder", "/srv/\x1B[2J"}).status, 0);

    const struct {
        const char* what;
        QStringList arguments;
        const char* shown; // how the control characters show
    } commands[] = {
        {"logbook", {"logbook", "PG1"}, "Ro\\x1B[2Jom\\x07%1"},
        {"decode", {"decode", "--kind", "pager", image}, "Ro\\u001b[2Jom\\u0007%1"},
        {"csv export", {"csv", "export", "--kind", "pager", image}, "Ro\\x1B[2Jom\\x07%1"},
        {"diff", {"diff", "--kind", "pager", raw, other}, "\\x1B[1m"},
        {"settings get", {"settings", "get", "SettingsFolder"}, "/srv/\\x1B[2J"},
    };
    for (const auto& command : commands) {
        const CliResult result = runCli(command.arguments);
        EXPECT_EQ(result.status, 0) << command.what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(command.shown)) << command.what << ": " << result.out.toStdString();
        EXPECT_EQ(controlCharacters(result.out + result.err), "") << command.what;
    }
}

// A documents folder where the program folder cannot be made (a file stands where the Vexo
// folder should be: this holds for root too, which writes into folders without write
// permission): the read succeeds, says what it could not keep and names no log file; a write,
// which needs the backup, sends nothing.
TEST(CliOutput, AReadThatCannotKeepItsBackupOrLogFileWarnsAndAWriteSendsNothing) {
    TemporaryDocuments documents;
    writeFileBytes(documents.path() + "/Vexo", "a file where the program folder belongs");
    const QString memory = documents.path() + "/pager.bin";
    const QStringList pager{"--simulate", "pager-next:" + memory, "--sim-serial", "PN77"};
    const QString image = documents.path() + "/image.bin";
    const CliResult read = runCli(QStringList{"read", "--out", image} + pager);
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    const QJsonObject json = jsonLine(read);
    ASSERT_TRUE(json.contains("logFile"));
    EXPECT_TRUE(json["logFile"].isNull()) << read.out.toStdString();
    const QJsonArray warnings = json["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 4) << read.out.toStdString();
    EXPECT_TRUE(warnings[0].toString().startsWith(
        "The configuration read from the device could not be kept as a backup"));
    EXPECT_EQ(warnings[1].toString(), "The logbook read from the pager could not be added to its log file: " +
                                          documents.path() + "/Vexo/PN77.log");
    EXPECT_TRUE(warnings[2].toString().startsWith("The pager's events could not be added to the history: "));
    EXPECT_TRUE(
        warnings[3].toString().startsWith("The device's entry in the site journal could not be written: "));
    const QStringList said = errLines(read).filter(QRegularExpression("^warning: "));
    ASSERT_EQ(said.size(), 4) << read.err.toStdString();
    EXPECT_EQ(said[1], "warning: " + warnings[1].toString());
    EXPECT_EQ(programmingFile::parse(readFileBytes(image)).image.size(), fixture::pagerSize)
        << "the image file is written";

    const QByteArray before = readFileBytes(memory);
    const CliResult write = runCli(QStringList{"write", "--in", image} + pager);
    EXPECT_EQ(write.status, 1);
    EXPECT_TRUE(write.err.contains("could not be kept as a backup") && write.err.contains("nothing was sent"))
        << write.err.toStdString();
    EXPECT_EQ(readFileBytes(memory), before);
}

// Only the log file cannot be written (a folder stands where it belongs): the backup is kept,
// the read warns about the log file alone, and a write goes ahead.
TEST(CliOutput, ALogFileThatCannotBeWrittenIsAWarningAndNoReasonToRefuseAWrite) {
    TemporaryDocuments documents;
    ASSERT_TRUE(QDir().mkpath(documents.path() + "/Vexo/PN77.log"));
    const QStringList pager{"--simulate", "pager-next", "--sim-serial", "PN77"};
    const QString image = documents.path() + "/image.bin";
    const CliResult read = runCli(QStringList{"read", "--out", image} + pager);
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    const QJsonObject json = jsonLine(read);
    EXPECT_TRUE(json["logFile"].isNull()) << read.out.toStdString();
    const QJsonArray warnings = json["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 2) << read.out.toStdString();
    EXPECT_TRUE(
        warnings[1].toString().startsWith("The pager's events could not be added to the history: They wait "
                                          "for the log file"))
        << "the history is handed a read's entries only with their log lines";
    EXPECT_EQ(runCli({"backups", "PN77"}).out.count('\n'), 1) << "the backup was kept";

    const CliResult write = runCli(QStringList{"write", "--in", image} + pager);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_EQ(jsonLine(write)["warnings"].toArray().size(), 2) << write.out.toStdString();

    QDir(documents.path() + "/Vexo/PN77.log").removeRecursively();
    const CliResult again = runCli(QStringList{"read", "--out", image} + pager);
    const QJsonObject logged = jsonLine(again);
    EXPECT_EQ(logged["logFile"].toString(), documents.path() + "/Vexo/PN77.log");
    EXPECT_FALSE(logged.contains("warnings")) << again.out.toStdString();
}

namespace {

// The lines vexo-cli itself prints on standard error: progress, warnings, its one failure line
// and the usage line. A Qt warning ("QString::arg: Argument missing", ...) is none of them.
bool ownLine(const QString& line) {
    static const QRegularExpression own("^(connecting|found .+ on .+|(reading|writing|updating) "
                                        "\\d{1,3}%|warning: .+|vexo-cli: .+|usage: .+)$");
    return own.match(line).hasMatch();
}

} // namespace

// Every command loads the language it needs (the settings file's, or --language) and leaves
// standard error to the program's own lines, with German stored, on a device that answers and
// on one that is silent (the port search builds its texts).
TEST(CliOutput, EveryCommandPrintsOnlyItsOwnLinesOnStandardError) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    const QString image = documents.path() + "/image.bin";
    const QString raw = documents.path() + "/raw.bin";
    writeFileBytes(raw, fixture::pagerImage());
    const QString binary = documents.path() + "/new.EFW";
    writeFileBytes(binary, QByteArray(200, '\xA5'));
    const QString text = documents.path() + "/new.FW";
    writeFileBytes(text, ":0400000001020304F2\r\n:00000001FF\r\n");
    const QString csv = documents.path() + "/list.csv";
    const QString pdf = documents.path() + "/list.pdf";
    const QStringList silent{"--sim-fault", "silent", "--timeout", "2"};
    const struct {
        QStringList arguments;
        int status;
    } commands[] = {
        {{"text", "frm_home"}, 0},
        {{"settings", "get", "currentLanguage"}, 0},
        {{"ports", "--simulate", "receiver"}, 0},
        {{"read", "--simulate", "pager", "--sim-serial", "PG9", "--out", image}, 0},
        {{"read", "--simulate", "receiver", "--out", documents.path() + "/r.bin", "--language", "English"},
         0},
        {{"write", "--simulate", "pager", "--sim-serial", "PG9", "--in", image, "--verify"}, 0},
        {QStringList{"write", "--simulate", "pager", "--in", image} + silent, 1},
        {{"firmware", "--simulate", "receiver-next", "--in", binary}, 0},
        {{"firmware", "--simulate", "receiver", "--in", text}, 0},
        {QStringList{"firmware", "--simulate", "receiver", "--in", text} + silent, 1},
        {{"backups", "PG9"}, 0},
        {{"logbook", "PG9"}, 0},
        {{"decode", "--kind", "pager", raw}, 0},
        {{"encode", "--kind", "pager", "--base", raw, "--json", R"({"deviceName":"Ward 2"})", "--out", image},
         0},
        {{"diff", "--kind", "pager", raw, image}, 0},
        {{"report", "--kind", "pager", raw, "--out", pdf}, 0},
        {{"csv", "export", "--kind", "pager", raw, "--out", csv}, 0},
        {{"csv", "import", "--kind", "pager", raw, csv, "--out", image}, 0},
        {{"encode", "--kind", "pager", "--base", raw, "--json", R"({"transmitters":[{"index":1,"type":99}]})",
          "--out", image},
         1},
    };
    for (const auto& command : commands) {
        const CliResult result = runCli(command.arguments);
        const std::string call = command.arguments.join(' ').toStdString();
        EXPECT_EQ(result.status, command.status) << call << ": " << result.err.toStdString();
        for (const QString& line : errLines(result)) {
            EXPECT_TRUE(ownLine(line)) << call << ": " << line.toStdString();
        }
    }
}

// The messages of a command come in the language stored or chosen with --language.
TEST(CliOutput, MessagesOfTheCoreComeInTheStoredOrChosenLanguage) {
    TemporaryDocuments documents;
    const QString damaged = documents.path() + "/damaged.FW";
    writeFileBytes(damaged, ":00000001FF\r\n:0400000001020304F3\r\n");
    const QStringList firmware{"firmware", "--simulate", "receiver", "--in", damaged};
    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    const CliResult german = runCli(firmware);
    EXPECT_EQ(german.status, 1);
    EXPECT_TRUE(german.err.contains("Zeile 2 der gewählten Datei")) << german.err.toStdString();
    const CliResult english = runCli(firmware + QStringList{"--language", "English"});
    EXPECT_EQ(english.status, 1);
    EXPECT_TRUE(english.err.contains("Line 2 of the chosen file")) << english.err.toStdString();
    EXPECT_FALSE(german.err.contains("connecting")) << "refused before the device is touched";
}
