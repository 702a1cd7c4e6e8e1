/*
 * Runs the command-line program against a pager image fixture and against simulated pagers,
 * covering decode, encode, read, write, firmware and logbook. Decoding turns an image into a JSON
 * object whose fields an encode edit can name. An encode run against a base image either writes a
 * new image or exits 1 with nothing written. Reads append the pager's events to a log file for
 * each serial under the documents folder, and the logbook command prints that file. Each test
 * starts from its own TemporaryDocuments folder.
 */
#include "cli_runner.h"
#include "pager_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Runs decode with kind 7 and English texts and records a failure if the status is not 0. It then
// parses stdout as a JSON object. Unparsable output gives an empty object, so the caller's field
// checks fail instead of crashing.
QJsonObject decodePagerFile(const QString& path, const QStringList& extra = {}) {
    const CliResult result =
        runCli(QStringList{"decode", "--kind", "7", path, "--language", "English"} + extra);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Serialises the object on one line, so that it can be passed as a single --json argument.
QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(CliPager, DecodeShowsTheCountOfTheSerialOrAllEntries) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/pager.bin";
    writeFileBytes(path, fixture::pagerImage());
    // With --serial, the transmitter list and count are cut to what that serial allows: 64 here,
    // against 128 without it.
    const QJsonObject decoded = decodePagerFile(path, {"--serial", "PN64B600124"});
    EXPECT_EQ(decoded["kind"].toString(), "PAGER_NEXT_GEN");
    EXPECT_EQ(decoded["transmitterCount"].toInt(), 64);
    EXPECT_EQ(decoded["transmitters"].toArray().size(), 64);
    EXPECT_EQ(decoded["deviceName"].toString(), "Night shift");
    const QJsonObject settings = decoded["settings"].toObject();
    // The values are compared as JSON values, so the type counts too: a volume stored as the
    // string "4" would not equal the number 4.
    const std::pair<const char*, QJsonValue> expected[] = {
        {"dayNight", "on"},        {"vibrationDay", "on"},
        {"vibrationNight", "off"}, {"changeVolumeBuzzer", "yes"},
        {"pagerShutDown", "no"},   {"buzzerVolumeDay", 4},
        {"buzzerVolumeNight", 2},  {"dayStart", "07:00"},
        {"nightStart", "22:30"},   {"pin", "1234"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(settings[key], value) << key;
    }
    const QJsonObject first = decoded["transmitters"].toArray()[0].toObject();
    EXPECT_EQ(first["wiId"].toString(), "1a2b3c");
    EXPECT_EQ(first["name"].toString(), "Room 3 call");
    EXPECT_EQ(decoded["menu"].toArray().size(), 38);
    const QJsonArray logbook = decoded["logbook"].toArray();
    ASSERT_EQ(logbook.size(), 26);
    // A logbook entry is semicolon-separated: date, time, transmitter name, type and event text.
    EXPECT_EQ(logbook[0].toString(), "27-02-26;21:04:11;Room 3 call; Pendant; Alarm");
    // Decode only reads the file, so it must not create a log file for the serial.
    EXPECT_FALSE(QDir(documents.path() + "/Vexo").exists("PN64B600124.log")) << "decoding records nothing";

    EXPECT_EQ(decodePagerFile(path)["transmitters"].toArray().size(), 128) << "without --serial";
}

TEST(CliPager, EncodeAppliesTheEditAndRefusesWhatThePagerCannotHold) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/pager.bin";
    const QString out = documents.path() + "/new.bin";
    writeFileBytes(base, fixture::pagerImage());
    const QStringList encode{"encode", "--kind", "5",          "--base",  base,
                             "--out",  out,      "--language", "English", "--json"};
    // One edit touches the device name, four settings, and transmitter 2's identity and type.
    const CliResult edited = runCli(
        encode +
        QStringList{
            R"({"deviceName":"Ward 9","settings":{"dayStart":"06:45","buzzerVolumeDay":1,)"
            R"("pin":"4201","pagerShutDown":"yes"},"transmitters":[{"index":2,"wiId":"abcdef","type":14}]})"});
    ASSERT_EQ(edited.status, 0) << edited.err.toStdString();
    const QByteArray image = readFileBytes(out);
    // dayStart 06:45 is stored as two bytes, hour then minute: 0x06, then 0x2d, which is 45.
    EXPECT_EQ(image.mid(3180, 2).toHex(), "062d");
    // The pin 4201 is stored as one digit per byte: 04 02 00 01.
    EXPECT_EQ(image.mid(3175, 4).toHex(), "04020001");
    // The wiId abcdef goes in as three bytes, followed by type 14 as 0x0e.
    EXPECT_EQ(image.mid(8, 4).toHex(), "abcdef0e");
    EXPECT_EQ(static_cast<int>(image[3168]), 1);
    EXPECT_EQ(static_cast<int>(image[3174]), 0);
    // The device name is padded with spaces to fill its 16 bytes.
    EXPECT_EQ(image.mid(3152, 16), QByteArray("Ward 9").leftJustified(16, ' '));

    // The decoded object is itself an edit that changes nothing it shows.
    const QJsonObject decoded = decodePagerFile(out);
    // Encoding the decoded object over the new image must reproduce the same bytes at the old
    // path. So decode and encode agree on every field the object holds.
    const CliResult again = runCli(QStringList{"encode", "--kind", "7", "--base", out, "--out", base,
                                               "--language", "English", "--json", compact(decoded)});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(readFileBytes(base), image);

    // Each edit breaks one limit: a volume out of range, a time past 23:59, a pin with a letter or
    // with too few digits, or a name over its byte length. The 16-character "Station Süd 1234" is
    // 17 bytes because ü takes two in UTF-8. The others are a transmitter index or type this pager
    // refuses, a wiId beyond six hex digits, and a logbook field.
    const char* refused[] = {
        R"({"settings":{"buzzerVolumeNight":6}})",
        R"({"settings":{"dayStart":"24:00"}})",
        R"({"settings":{"pin":"12a"}})",
        R"({"settings":{"dayNight":"maybe"}})",
        R"({"settings":{"pin":"42"}})",
        R"({"settings":{"pin":""}})",
        R"({"deviceName":"Ward 9 north wing"})",
        R"({"deviceName":"Station Süd 1234"})",
        R"({"transmitters":[{"index":1,"name":"Room 12 bathroom call"}]})",
        R"({"transmitters":[{"index":1,"name":"Zimmer 12 Bad Türruf"}]})",
        R"({"transmitters":[{"index":16,"type":1}]})",
        R"({"transmitters":[{"index":1,"type":9}]})",
        R"({"transmitters":[{"index":1,"wiId":"1000000"}]})",
        R"({"logbook":[]})",
    };
    for (const char* edit : refused) {
        // Removing the output first lets the existence check prove that this run, not an earlier
        // one, wrote nothing.
        QFile::remove(out);
        const CliResult result =
            runCli(QStringList{"encode", "--kind", "5", "--serial", "PG16A500123", "--base", base, "--out",
                               out, "--language", "English", "--json", edit});
        EXPECT_EQ(result.status, 1) << edit;
        EXPECT_FALSE(result.err.isEmpty()) << edit;
        EXPECT_FALSE(QFile::exists(out)) << edit;
    }
}

TEST(CliPager, ReadAppendsTheLogbookOnceAndLogbookPrintsTheFile) {
    TemporaryDocuments documents;
    const QStringList read{
        "read", "--simulate", "pager", "--sim-serial", "PG28 A5", "--out", documents.path() + "/p.bin"};
    // Three reads of the same simulated pager, all logging to one file. The log path turns the
    // space in the serial into an underscore.
    for (int time = 0; time < 3; ++time) {
        const CliResult result = runCli(read);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        const QJsonObject line = QJsonDocument::fromJson(result.out.toUtf8()).object();
        EXPECT_EQ(line["logFile"].toString(), documents.path() + "/Vexo/PG28_A5.log");
    }
    // The logbook command takes the serial as typed, space included.
    const CliResult logbook = runCli({"logbook", "PG28 A5"});
    ASSERT_EQ(logbook.status, 0) << logbook.err.toStdString();
    const QStringList lines = logbook.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 26) << "each entry once after three reads";
    EXPECT_EQ(lines.first(), "27-02-26;21:04:11;Room 3 call; Pendant; Alarm");
    // A serial with no log file exits 1.
    EXPECT_EQ(runCli({"logbook", "PG99"}).status, 1);
}

// A name is stored whole or refused: up to the byte limit it goes in as typed (a two-byte
// character included), one byte more exits with 1 and writes nothing.
TEST(CliPager, NamesFillTheirBytesExactlyAndOneByteMoreIsRefused) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/pager.bin";
    const QString out = documents.path() + "/new.bin";
    writeFileBytes(base, fixture::pagerImage());
    const QStringList encode{"encode", "--kind", "5",          "--base",  base,
                             "--out",  out,      "--language", "English", "--json"};
    // The ü takes two UTF-8 bytes, so each name fills its field exactly, with nothing to pad and
    // nothing cut.
    const QString name20 = QString::fromUtf8("Zimmer 12 Bad Türru"); // 19 characters, 20 bytes
    const QString device16 = QString::fromUtf8("Station Süd 123");   // 15 characters, 16 bytes
    const CliResult fits =
        runCli(encode + QStringList{QString(R"({"deviceName":"%1","transmitters":[{"index":1,"name":"%2"}]})")
                                        .arg(device16, name20)});
    ASSERT_EQ(fits.status, 0) << fits.err.toStdString();
    const QByteArray image = readFileBytes(out);
    // The transmitter name lands as its raw UTF-8 bytes, with no padding added.
    EXPECT_EQ(image.mid(512 + 20, 20), name20.toUtf8());
    EXPECT_EQ(image.mid(3152, 16), device16.toUtf8());

    QFile::remove(out);
    const CliResult tooLong = runCli(
        encode + QStringList{QString(R"({"transmitters":[{"index":1,"name":"%1"}]})").arg(name20 + "x")});
    EXPECT_EQ(tooLong.status, 1);
    // The refusal is a single error line that states the byte count, 21 here.
    EXPECT_EQ(tooLong.err.count('\n'), 1) << tooLong.err.toStdString();
    EXPECT_TRUE(tooLong.err.contains("21 bytes")) << tooLong.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

namespace {

// Reads the pager's event count as a big-endian 16-bit value. The quint8 casts stop a byte of 0x80
// or more from sign-extending and spoiling the OR. For example, bytes 0x00 and 0x1a give 26.
int eventCount(const QByteArray& image) {
    return (static_cast<quint8>(image.at(4222)) << 8) | static_cast<quint8>(image.at(4223));
}

} // namespace

// A pager logs events after the command line read it; "write" sends its configuration and
// leaves them, and every command that reads a pager logs its events in the settings' language.
TEST(CliPager, WriteKeepsEventsLoggedSinceTheReadAndEveryReadLogsInTheSettingsLanguage) {
    TemporaryDocuments documents;
    // Sets the saved language. Later commands that read the pager use it for their log texts.
    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    const QString memory = documents.path() + "/memory.bin";
    const QString image = documents.path() + "/p.bin";
    // The memory file holds the simulated pager between runs, so events logged in one command are
    // still there for the next.
    const QStringList pager{"--simulate", "pager:" + memory, "--sim-serial", "PG28A5"};
    const CliResult read = runCli(QStringList{"read", "--out", image} + pager);
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    ASSERT_EQ(eventCount(readFileBytes(memory)), 26);

    // Read's output, cut to 12287 bytes, is passed to write as a raw image; only the device name
    // is changed.
    QByteArray edited = readFileBytes(image).left(12287); // the raw image, edited by hand
    edited.replace(3152, 16, QByteArray("Ward 9").leftJustified(16, ' '));
    writeFileBytes(image, edited);
    const CliResult write =
        runCli(QStringList{"write", "--in", image, "--kind", "pager", "--sim-fault", "log:3"} + pager);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    const QByteArray stored = readFileBytes(memory);
    EXPECT_EQ(stored.mid(3152, 16), edited.mid(3152, 16));
    // 26 plus 3: sending the configuration must keep the events already on the pager.
    EXPECT_EQ(eventCount(stored), 29) << "the three events logged after the read are still there";

    const QString firmware = documents.path() + "/new.FW";
    // A firmware file with a single record. The firmware command reads the pager, which is what
    // logs the three new events.
    writeFileBytes(firmware, ":00000001FF\r\n");
    const CliResult update = runCli(QStringList{"firmware", "--in", firmware} + pager);
    ASSERT_EQ(update.status, 0) << update.err.toStdString();

    const CliResult logbook = runCli({"logbook", "PG28A5"});
    ASSERT_EQ(logbook.status, 0) << logbook.err.toStdString();
    const QStringList lines = logbook.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 29) << "each event once, the three new ones from the firmware command's read";
    // Fetches the German text for strAlarm, so the check does not hard-code the translation.
    const QString german = runCli({"text", "strAlarm", "--language", "DEUTSCH"}).out.trimmed();
    EXPECT_TRUE(lines.first().endsWith("; " + german)) << lines.first().toStdString();
    // Every line must end in a text. A line with a transmitter name in its third field must carry
    // that transmitter's type in its fourth. For example, "...;Room 3 call; Pendant; Alarm" splits
    // into date, time, name, type and text.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.section(';', -1).trimmed().isEmpty())
            << "a line without its texts: " << line.toStdString();
        EXPECT_FALSE(line.section(';', 3, 3).trimmed().isEmpty() && !line.section(';', 2, 2).isEmpty())
            << "a transmitter event without its type: " << line.toStdString();
    }
}
