/*
 * Drives the logbook command over a history filled by simulated pager reads. The main test reads
 * the same pager twice in different languages and checks that each event is stored once. It then
 * checks the JSON history, the statistics, the filters by transmitter name, number and day, and
 * the CSV, PDF and plain-log outputs against one another. The other tests check which calls count
 * as wrong (status 2) or unknown (status 1), that an empty period gives empty statistics, and that
 * a serial holding percent signs passes into the JSON unchanged.
 */
#include "cli_runner.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Parses one JSON object per non-empty output line. A line that is not a JSON object becomes an
// empty object, so later field checks fail instead of crashing.
QList<QJsonObject> jsonLines(const QString& out) {
    QList<QJsonObject> lines;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        lines << QJsonDocument::fromJson(line.toUtf8()).object();
    }
    return lines;
}

} // namespace

// Reading the same pager in two languages keeps each event once in the history, and the
// options print, filter and measure the stored events.
TEST(CliHistory, ReadsInTwoLanguagesStoreEachEventOnceAndTheOptionsFilterAndMeasureThem) {
    TemporaryDocuments documents;
    const QStringList read{
        "read", "--simulate", "pager", "--sim-serial", "PG28A5", "--out", documents.path() + "/p.bin"};
    ASSERT_EQ(runCli(read).status, 0);
    // The second read runs with another language. Still getting 26 events below, not 52, shows
    // that storing events does not depend on the language of their text.
    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    ASSERT_EQ(runCli(read).status, 0);

    const CliResult history = runCli({"logbook", "PG28A5", "--history"});
    ASSERT_EQ(history.status, 0) << history.err.toStdString();
    const QList<QJsonObject> events = jsonLines(history.out);
    ASSERT_EQ(events.size(), 26);
    QStringList times;
    for (const QJsonObject& event : events) {
        times << event["time"].toString();
        // Each event carries its raw logbook entry as 16 characters.
        EXPECT_EQ(event["raw"].toString().size(), 16);
    }
    // The times are fixed-width ISO text such as 2026-03-01T10:00:00, so sorting the strings also
    // sorts them in time.
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    const CliResult stats = runCli({"logbook", "PG28A5", "--stats"});
    ASSERT_EQ(stats.status, 0) << stats.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(stats.out.toUtf8()).object();
    EXPECT_EQ(object["serial"].toString(), "PG28A5");
    EXPECT_EQ(object["events"].toInt(), 26);
    EXPECT_EQ(object["from"].toString(), times.first());
    EXPECT_EQ(object["to"].toString(), times.last());
    // One count per hour of the day. Its sum must equal the transmitters' alarm total below, so
    // every alarm falls in exactly one hour.
    const QJsonArray hours = object["alarmsByHour"].toArray();
    ASSERT_EQ(hours.size(), 24);
    int alarmsByHour = 0;
    for (const QJsonValue& hour : hours) {
        alarmsByHour += hour.toInt();
    }
    int alarms = 0;
    int previous = 0;
    const QJsonArray transmitters = object["transmitters"].toArray();
    ASSERT_FALSE(transmitters.isEmpty());
    // Rows must come in strictly rising transmitter number order.
    for (const QJsonValue& value : transmitters) {
        const QJsonObject row = value.toObject();
        EXPECT_GT(row["number"].toInt(), previous);
        previous = row["number"].toInt();
        alarms += row["alarms"].toInt();
        EXPECT_EQ(row["answered"].toInt() + row["unanswered"].toInt(), row["alarms"].toInt());
        // The median and longest answer times are null exactly when no alarm was answered.
        EXPECT_EQ(row["medianAnswerSeconds"].isNull(), row["answered"].toInt() == 0);
        EXPECT_EQ(row["longestAnswerSeconds"].isNull(), row["answered"].toInt() == 0);
        for (const char* key : {"name", "lowBattery"}) {
            EXPECT_TRUE(row.contains(key)) << key;
        }
    }
    EXPECT_EQ(alarms, alarmsByHour);

    // A transmitter by its name or number, a day: the same events as the full list gives.
    const QJsonObject first = *std::find_if(events.begin(), events.end(), [](const QJsonObject& event) {
        return !event["transmitter"].isNull();
    });
    const QString day = first["time"].toString().left(10);
    const CliResult byName = runCli({"logbook", "PG28A5", "--history", "--transmitter",
                                     first["name"].toString(), "--from", day, "--to", day});
    ASSERT_EQ(byName.status, 0) << byName.err.toStdString();
    int expected = 0;
    for (const QJsonObject& event : events) {
        // Counts by hand from the full list the events of that transmitter on that day, which the
        // filtered call must match.
        expected +=
            event["transmitter"] == first["transmitter"] && event["time"].toString().startsWith(day) ? 1 : 0;
    }
    EXPECT_EQ(jsonLines(byName.out).size(), expected);
    // The options come in another order and the transmitter is given by number, yet the output
    // must be identical to the call by name.
    const CliResult byNumber = runCli({"logbook", "PG28A5", "--from", day, "--to", day, "--transmitter",
                                       QString::number(first["transmitter"].toInt())});
    EXPECT_EQ(byNumber.out, byName.out);

    const CliResult csv = runCli({"logbook", "PG28A5", "--csv"});
    ASSERT_EQ(csv.status, 0);
    // 27 lines: a header plus the 26 events.
    EXPECT_EQ(csv.out.split('\n', Qt::SkipEmptyParts).size(), 27) << "a header and one line per event";

    const QString pdf = documents.path() + "/report.pdf";
    const CliResult report = runCli({"logbook", "PG28A5", "--report", pdf});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    // Only the PDF signature is checked, not the report's content.
    EXPECT_TRUE(readFileBytes(pdf).startsWith("%PDF"));

    // The plain call still prints the log file.
    EXPECT_EQ(runCli({"logbook", "PG28A5"}).out.split('\n', Qt::SkipEmptyParts).size(), 26);
}

TEST(CliHistory, WrongCallsAndUnknownPagersOrTransmittersAreRefused) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"read", "--simulate", "pager", "--sim-serial", "PG28A5", "--out",
                      documents.path() + "/p.bin"})
                  .status,
              0);
    // A date that is not in ISO form, --csv together with --stats, and a missing serial are wrong
    // calls, with status 2.
    EXPECT_EQ(runCli({"logbook", "PG28A5", "--history", "--from", "1.2.2026"}).status, 2);
    EXPECT_EQ(runCli({"logbook", "PG28A5", "--csv", "--stats"}).status, 2);
    EXPECT_EQ(runCli({"logbook", "--history"}).status, 2);
    // An unknown serial or transmitter name is a well-formed call that finds nothing, with status
    // 1.
    EXPECT_EQ(runCli({"logbook", "PG99", "--history"}).status, 1);
    EXPECT_EQ(runCli({"logbook", "PG28A5", "--history", "--transmitter", "Nobody here"}).status, 1);
    // A period without events gives no line and the empty statistics.
    const CliResult none =
        runCli({"logbook", "PG28A5", "--stats", "--from", "1999-01-01", "--to", "1999-01-31"});
    // An empty period still succeeds. "from" is null and the transmitter list is empty instead of
    // missing.
    ASSERT_EQ(none.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(none.out.toUtf8()).object();
    EXPECT_EQ(object["events"].toInt(), 0);
    EXPECT_TRUE(object["from"].isNull());
    EXPECT_TRUE(object["transmitters"].toArray().isEmpty());
}

// A serial number holding "%1" reaches the figures as it is: the JSON is not built by
// substituting into a pattern.
TEST(CliHistory, AnswerTimesOfASerialHoldingPercentSignsStayValidJson) {
    TemporaryDocuments documents;
    // With QString::arg, "%1" and "%2" would be replaced. The stored and printed serial must stay
    // exactly "PG%2A%1".
    const QString serial = QStringLiteral("PG%2A%1");
    ASSERT_EQ(
        runCli({"read", "--simulate", "pager", "--sim-serial", serial, "--out", documents.path() + "/p.bin"})
            .status,
        0);
    const CliResult stats = runCli({"logbook", serial, "--stats"});
    ASSERT_EQ(stats.status, 0) << stats.err.toStdString();
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(stats.out.toUtf8(), &error).object();
    // A parse error would mean text had been substituted into the JSON.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << stats.out.toStdString();
    EXPECT_EQ(object["serial"].toString(), serial);
    EXPECT_EQ(object["events"].toInt(), 26);
}
