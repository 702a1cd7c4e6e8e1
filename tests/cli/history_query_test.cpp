// The history's queries against a pager whose logbook holds what the field gives: an alarm answered
// after the asked period, an erased entry and one of month 13, a name a spreadsheet would run, a
// name longer than the logbook keeps.
#include "cli_runner.h"
#include "core/csv_text.h"
#include "pager_fixture.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using fixture::logEntry;

namespace {

// The serial that readOddPager gives the simulated pager, which the queries below ask about.
const QString pagerSerial = "PG16A500123";

// One JSON object per non-empty line. A line that does not parse becomes an empty object.
QList<QJsonObject> queryLines(const QString& out) {
    QList<QJsonObject> lines;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        lines << QJsonDocument::fromJson(line.toUtf8()).object();
    }
    return lines;
}

// Reads the pager through the simulator once; its history then holds these events.
void readOddPager(const QString& folder) {
    // Six entries: two for transmitter 2, one erased, two for transmitter 1 and one with month 13.
    // The arguments appear in the raw bytes in order, so the month-13 entry is stored as 01 02 03
    // 1a 0d 01 00 81.
    QByteArray image = fixture::pagerImageWithLog({
        logEntry(23, 50, 0, 26, 3, 1, 1, 0x81), // transmitter 2: alarm late on 1 March
        logEntry(0, 10, 0, 26, 3, 2, 1, 0x01),  // ... answered 20 minutes later, on 2 March
        QByteArray(8, '\xFF'),                  // an erased entry
        logEntry(10, 0, 0, 26, 3, 1, 0, 0x81),  // transmitter 1
        logEntry(10, 5, 0, 26, 3, 1, 0, 0x01), logEntry(1, 2, 3, 26, 13, 1, 0, 0x81), // month 13
    });
    // Overwrites two 20-byte name fields, padded with spaces. The second one, at 532, is the name
    // that the query below resolves to transmitter 2. The first holds a spreadsheet formula for
    // the CSV test.
    image.replace(512, 20, QByteArray("=HYPERLINK(\"x\")").leftJustified(20, ' '));
    image.replace(532, 20, QByteArray("Room 12 east wing").leftJustified(20, ' '));
    const QString memory = folder + "/memory.bin";
    writeFileBytes(memory, image);
    // Storing events in the history is a side effect of this read, so every test here starts with
    // it.
    const CliResult read = runCli({"read", "--simulate", "pager:" + memory, "--sim-serial", pagerSerial,
                                   "--out", folder + "/read.bin", "--language", "English"});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
}

// What the command printed on standard output, byte for byte.
QByteArray printedBytes(const QStringList& arguments) {
    // Runs the program directly to get the raw output bytes, so the byte-order mark at the very
    // start can be checked. It waits at most 30 s.
    QProcess process;
    process.start(testPaths::cliProgram(), arguments);
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace

TEST(CliHistoryQuery, AnAlarmIsAnsweredAfterThePeriodAndTheWholeNameFindsItsTransmitter) {
    TemporaryDocuments documents;
    readOddPager(documents.path());
    // The name is given in capitals, so matching it against "Room 12 east wing" must ignore case.
    const CliResult stats = runCli({"logbook", pagerSerial, "--stats", "--from", "2026-03-01", "--to",
                                    "2026-03-01", "--transmitter", "ROOM 12 EAST WING"});
    ASSERT_EQ(stats.status, 0) << stats.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(stats.out.toUtf8()).object();
    // Only the 23:50 alarm of 1 March is counted. The transmitter 1 events of that day are
    // filtered out by name, and the restore is on 2 March.
    EXPECT_EQ(object["events"].toInt(), 1) << "the restore of 2 March is outside the period";
    ASSERT_EQ(object["transmitters"].toArray().size(), 1);
    const QJsonObject row = object["transmitters"].toArray()[0].toObject();
    EXPECT_EQ(row["number"].toInt(), 2);
    EXPECT_EQ(row["alarms"].toInt(), 1);
    EXPECT_EQ(row["answered"].toInt(), 1) << "answered by its restore after the period's end";
    // The answer comes from the restore at 00:10 on 2 March, outside the period: 20 minutes, which
    // is 1200 s.
    EXPECT_EQ(row["longestAnswerSeconds"].toInt(), 1200);
}

TEST(CliHistoryQuery, AnEntryOfNoRealTimeIsShownUnreadableWithItsBytesAndDatesNothing) {
    TemporaryDocuments documents;
    readOddPager(documents.path());
    const CliResult history = runCli({"logbook", pagerSerial, "--history", "--language", "English"});
    ASSERT_EQ(history.status, 0) << history.err.toStdString();
    const QList<QJsonObject> events = queryLines(history.out);
    // All six entries are listed, including the erased one and the one with month 13.
    ASSERT_EQ(events.size(), 6);
    QStringList unreadable;
    for (const QJsonObject& event : events) {
        // The erased entry's 0xFF bytes must not show up as 255 in any time.
        EXPECT_FALSE(event["time"].toString().contains("255")) << event["time"].toString().toStdString();
        // An entry with no valid time has a null time and no transmitter, and shows its raw bytes
        // instead.
        if (event["time"].isNull()) {
            unreadable << event["event"].toString() + " " + event["raw"].toString();
            EXPECT_TRUE(event["transmitter"].isNull());
        }
    }
    EXPECT_EQ(unreadable, QStringList({"Unreadable entry: ff ff ff ff ff ff ff ff ffffffffffffffff",
                                       "Unreadable entry: 01 02 03 1a 0d 01 00 81 0102031a0d010081"}));
    const QJsonObject stats =
        QJsonDocument::fromJson(runCli({"logbook", pagerSerial, "--stats"}).out.toUtf8()).object();
    // The statistics ignore the two unreadable entries. The earliest real time is transmitter 1's
    // alarm at 10:00 on 1 March, and the latest is the restore at 00:10 on 2 March.
    EXPECT_EQ(stats["from"].toString(), "2026-03-01T10:00:00");
    EXPECT_EQ(stats["to"].toString(), "2026-03-02T00:10:00");
}

TEST(CliHistoryQuery, WrongPeriodsAndEmptyValuesAreWrongCalls) {
    TemporaryDocuments documents;
    readOddPager(documents.path());
    const struct {
        const char* label;
        QStringList options;
        const char* said;
    } cases[] = {
        {"--from after --to",
         {"--from", "2026-03-02", "--to", "2026-03-01"},
         "--from 2026-03-02 is after --to 2026-03-01"},
        {"empty --from", {"--from", ""}, "--from needs a value"},
        {"empty --to", {"--to", " "}, "--to needs a value"},
        {"empty --transmitter", {"--transmitter", ""}, "--transmitter needs a value"},
    };
    // Each case must fail as a wrong call with status 2, say why, and print nothing on standard
    // output.
    for (const auto& c : cases) {
        const CliResult result = runCli(QStringList{"logbook", pagerSerial, "--history"} + c.options);
        EXPECT_EQ(result.status, 2) << c.label;
        EXPECT_TRUE(result.err.contains(c.said)) << c.label << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.label;
    }
}

// Both CSV exports start with a byte-order mark, which a standard reader skips, and a name a
// spreadsheet would run stands behind an apostrophe in both.
TEST(CliHistoryQuery, BothCsvExportsStartWithAByteOrderMarkAndGuardFormulas) {
    TemporaryDocuments documents;
    readOddPager(documents.path());
    const QByteArray history = printedBytes({"logbook", pagerSerial, "--csv", "--language", "English"});
    const QByteArray transmitters = printedBytes(
        {"csv", "export", "--kind", "pager", documents.path() + "/read.bin", "--language", "English"});
    // The same checks run on the history export and on the transmitter list export.
    for (const QByteArray& bytes : {history, transmitters}) {
        // EF BB BF is the UTF-8 byte-order mark.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(20).toHex().toStdString();
        // The parser from core/csv_text.h must skip the mark, so the first header field does not
        // start with U+FEFF.
        const std::vector<CsvRecord> records = readCsv(bytes);
        ASSERT_GT(records.size(), 1u);
        EXPECT_FALSE(records[0].fields[0].text.startsWith(QChar(0xFEFF)))
            << "the mark is no part of the header";
        bool guarded = false;
        for (const CsvRecord& record : records) {
            for (const CsvField& field : record.fields) {
                EXPECT_FALSE(field.text.startsWith('=')) << field.text.toStdString();
                // No field may start with '='. The formula name must appear with a leading
                // apostrophe in the export.
                guarded = guarded || field.text == "'=HYPERLINK(\"x\")";
            }
        }
        EXPECT_TRUE(guarded);
    }
}

// A refused query leaves the database byte for byte as it was; the old log file of a pager
// asked about before it had one is still taken over later.
TEST(CliHistoryQuery, ARefusedQueryLeavesTheDatabaseAsItWas) {
    TemporaryDocuments documents;
    readOddPager(documents.path());
    const QString database = documents.path() + "/Vexo/vexo.db";
    const QString lateLog = documents.path() + "/Vexo/PG99.log";
    // A log file for PG77 exists before the history has taken it over. The query below for an
    // unknown transmitter of PG77 must not take it over either.
    writeFileBytes(documents.path() + "/Vexo/PG77.log", "01-03-26;08:00:00;Bed 1; Pendant; Alarm\n");
    const struct {
        const char* label;
        QStringList arguments;
    } refusals[] = {
        {"unknown serial", {"logbook", "PG99", "--history"}},
        {"unknown serial, statistics", {"logbook", "PG99", "--stats", "--transmitter", "1"}},
        {"unknown transmitter", {"logbook", pagerSerial, "--history", "--transmitter", "Nobody here"}},
        {"unknown transmitter of a log file not taken yet",
         {"logbook", "PG77", "--history", "--transmitter", "Bed 9"}},
    };
    for (const auto& refusal : refusals) {
        // The database file is compared byte for byte before and after each refused query.
        const QByteArray before = readFileBytes(database);
        EXPECT_EQ(runCli(refusal.arguments).status, 1) << refusal.label;
        EXPECT_TRUE(readFileBytes(database) == before) << refusal.label;
    }
    // PG99 was asked about and refused above. Its log file written only now must still be taken
    // over on the next query, which then finds its one line.
    writeFileBytes(lateLog, "02-03-26;09:00:00;Bed 2; Pendant; Alarm\n");
    const CliResult late = runCli({"logbook", "PG99", "--history"});
    ASSERT_EQ(late.status, 0) << late.err.toStdString();
    EXPECT_EQ(queryLines(late.out).size(), 1) << "the log file found later is taken over";
}
