/*
 * Tests the decode, encode and report commands of the command-line tool on receiver, repeater and
 * pager images. Each test writes an image into a temporary documents folder, runs the tool and
 * checks its exit status, one-line JSON output, error text or written bytes. The tests check that
 * decoded JSON fed back to encode, or an empty edit, gives the stored bytes back, and that a
 * rejected edit writes no file and names the field. In the cases shown, status 0 is success, 1 a
 * rejected image or value, and 2 a call that lacks or misnames an argument.
 */
#include "cli_runner.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// An image with a named transmitter in slot 3 and settings outside their ranges.
QByteArray sampleImage() {
    QByteArray image = fixture::receiverImage();
    fixture::Slot slot;
    slot.name = "Bed 4";
    // Decode shows this as the hex text "123456". The encode test below shows the ID stored
    // little-endian: "ABCDEF" becomes the bytes ef cd ab.
    slot.wiId = 0x123456;
    slot.zone = 1;
    slot.status = 0x80;
    slot.lines = {2, 1, 0, 30, 3, 0, 1, 45, 0, 0, 0, 0};
    fixture::putSlot(image, 3, slot);
    // The buzzer volume is checked against 1 to 10 on encode. The decode test expects this stored
    // 0 to be shown as 1.
    image[610] = 0;
    // The man-down delay is checked against 5 to 60 on encode. The decode test expects this stored
    // 200 to be shown as 60.
    image[613] = static_cast<char>(200);
    // The leading spaces are part of the name and survive decode. Only the padding after it is
    // dropped.
    fixture::putText(image, 631, 16, "  Ward 3");
    return image;
}

// Expects exit status 0 and exactly one output line. On unparsable output, fromJson yields a null
// document, so the caller gets an empty object and its field checks fail.
QJsonObject decodeJson(const QString& path, const QString& kind = "receiver") {
    const CliResult result = runCli({"decode", "--kind", kind, path, "--language", "English"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.count('\n'), 1);
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

} // namespace

TEST(CliImage, DecodePrintsTheImageAsTheProgramShowsIt) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    const QString path = documents.path() + "/receiver.bin";
    writeFileBytes(path, sampleImage());
    const QJsonObject decoded = decodeJson(path);
    EXPECT_EQ(decoded["kind"].toString(), "RECEIVER");
    EXPECT_EQ(decoded["deviceName"].toString(), "  Ward 3") << "without the padding";
    const QJsonObject settings = decoded["settings"].toObject();
    EXPECT_EQ(settings["onOffButton"].toString(), "pushTime");
    EXPECT_EQ(settings["buzzerVolume"].toInt(), 1);
    EXPECT_EQ(settings["manDownDelay"].toInt(), 60);
    EXPECT_EQ(settings["redLed"].toString(), "ledOnConfirm");
    const QJsonArray transmitters = decoded["transmitters"].toArray();
    ASSERT_EQ(transmitters.size(), 16);
    // Slots are zero-based here. Error messages count from one, so index 2 is reported as
    // "Transmitter 3".
    const QJsonObject bed = transmitters[3].toObject();
    EXPECT_EQ(bed["index"].toInt(), 3);
    EXPECT_EQ(bed["name"].toString(), "Bed 4");
    EXPECT_EQ(bed["wiId"].toString(), "123456");
    EXPECT_EQ(bed["zone"].toInt(), 1);
    // These texts come from the loaded English language, so they are compared through their keys.
    // The stored zone 1 is shown with the key ending in 3.
    EXPECT_EQ(bed["zoneText"].toString(), fixture::text("frm_receiver_zone_3"));
    EXPECT_EQ(bed["relay1Text"].toString(), fixture::text("frm_relay_acc_2"));
    EXPECT_EQ(bed["alarmType1Text"].toString(), fixture::text("frm_alarm_type_1"));
    EXPECT_EQ(bed["notification2Text"].toString(), fixture::text("frm_notification_acc_1"));
    EXPECT_EQ(bed["lowBattery"].toInt(), 1);
    EXPECT_EQ(bed["relay2"].toInt(), 3);
    EXPECT_EQ(bed["relay3"].toInt(), 0) << "as stored: line 3 not in use";
    EXPECT_EQ(bed["extraLines"].toInt(), 1);
    EXPECT_EQ(bed["alarmTime2"].toInt(), 0);
    EXPECT_EQ(bed["alarmTime1"].toInt(), 30);

    // A numeric kind is accepted too. The same file decoded as kind 9 reports the next-generation
    // receiver.
    EXPECT_EQ(decodeJson(path, "9")["kind"].toString(), "RECEIVER_NEXT_GEN");

    // The decoded transmitters given back as an edit store what an empty edit stores: the names
    // are padded again and the choice texts are read-only.
    const QString out = documents.path() + "/again.bin";
    // Compact JSON keeps the whole edit in one argument. The encode test below passes a file path
    // to --json instead.
    const QString edit = QJsonDocument(decoded).toJson(QJsonDocument::Compact);
    const CliResult again =
        runCli({"encode", "--kind", "receiver", "--base", path, "--json", edit, "--out", out});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    const QString unchanged = documents.path() + "/unchanged.bin";
    ASSERT_EQ(
        runCli({"encode", "--kind", "receiver", "--base", path, "--json", "{}", "--out", unchanged}).status,
        0);
    // 16 slots of 38 bytes fill bytes 0 to 607, so only the slot area is compared.
    EXPECT_EQ(readFileBytes(out).left(608).toHex(), readFileBytes(unchanged).left(608).toHex())
        << "the slots";
}

TEST(CliImage, EncodeAppliesTheEditAndAnEmptyEditGivesTheSameBytes) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/base.bin";
    const QString out = documents.path() + "/new.bin";
    writeFileBytes(base, fixture::receiverImage());
    // With an empty edit, the output must match the base byte for byte.
    ASSERT_EQ(runCli({"encode", "--kind", "receiver", "--base", base, "--json", "{}", "--out", out}).status,
              0);
    EXPECT_EQ(readFileBytes(out), fixture::receiverImage());

    const QString editPath = documents.path() + "/edit.json";
    writeFileBytes(editPath,
                   R"({"deviceName":"East wing receiv","settings":{"buzzerVolume":3,"greenLed":"ledOff"},
        "transmitters":[{"index":5,"wiId":"ABCDEF","name":"Entrance door","extraLines":1,"relay2":3,"alarmTime2":"20"}]})");
    // Kind 3 writes to the same offsets as "receiver".
    const CliResult edited =
        runCli({"encode", "--kind", "3", "--base", base, "--json", editPath, "--out", out});
    ASSERT_EQ(edited.status, 0) << edited.err.toStdString();
    const QByteArray bytes = readFileBytes(out);
    // "East wing receiv" is exactly 16 bytes, the longest name the field takes. The next test
    // rejects 18 bytes.
    EXPECT_EQ(bytes.mid(631, 16), "East wing receiv");
    EXPECT_EQ(fixture::byteAt(bytes, 610), 3);
    // The edit set greenLed to "ledOff", and byte 611 is expected to hold 1.
    EXPECT_EQ(fixture::byteAt(bytes, 611), 1);
    // Slot 5 starts at 5 × 38 = 190.
    const int s = 5 * 38;
    // "Entrance door" is 13 bytes and is padded with 7 spaces to the 20-byte name field.
    EXPECT_EQ(bytes.mid(s, 20), "Entrance door       ");
    EXPECT_EQ(bytes.mid(s + 22, 3).toHex(), "efcdab");
    EXPECT_EQ(fixture::byteAt(bytes, s + 30), 3);
    // alarmTime2 was given as the string "20" and is stored as the number 20.
    EXPECT_EQ(fixture::byteAt(bytes, s + 33), 20);
    // The bytes of the slots before the edited one are left as they were.
    EXPECT_EQ(bytes.left(s), fixture::receiverImage().left(s));
}

TEST(CliImage, InvalidValuesWriteNothingAndNameTheTransmitterAndTheField) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/base.bin";
    const QString out = documents.path() + "/new.bin";
    writeFileBytes(base, fixture::receiverImage());
    struct Case {
        QString edit;
        int status;
        QStringList named;
    };
    // Each case must fail with status 1, one error line and every listed word. Index 16 is out of
    // range because 16 slots run from 0 to 15. The names are 22 and 18 bytes against limits of 20
    // and 16.
    const Case cases[] = {
        {R"({"transmitters":[{"index":2,"wiId":"12G4"}]})", 1, {"Transmitter 3", "Wireless ID"}},
        {R"({"transmitters":[{"index":2,"alarmTime1":"soon"}]})", 1, {"Transmitter 3", "alarmTime1"}},
        {R"({"transmitters":[{"index":16,"type":1}]})", 1, {"index 16"}},
        {R"({"transmitters":[{"index":0,"colour":1}]})", 1, {"colour"}},
        {R"({"settings":{"greenLed":"blinking"}})", 1, {"greenLed"}},
        {R"({"deviceName":"East wing receiver"})", 1, {"deviceName", "18 bytes", "at most 16"}},
        {R"({"transmitters":[{"index":2,"name":"Entrance door, north 2"}]})",
         1,
         {"Transmitter 3", "name", "22 bytes", "at most 20"}},
        {R"({"transmitters":)", 1, {"JSON"}},
        {R"({"settings":{"manDownDelay":300}})", 1, {"Man-down delay", "300", "5 to 60"}},
        {R"({"settings":{"buzzerVolume":0}})", 1, {"Buzzer volume", "1 to 10"}},
        {R"({"transmitters":[{"index":2,"zone":9}]})", 1, {"Transmitter 3", "zone 9", "0, 1, 2"}},
        {R"({"transmitters":[{"index":2,"type":99}]})", 1, {"Transmitter 3", "type 99"}},
        {R"({"transmitters":[{"index":2,"relay2":4}]})", 1, {"relay2 4", "1, 2, 3"}},
        {R"({"transmitters":[{"index":2,"alarmTime1":300}]})", 1, {"alarmTime1 300", "0 to 255"}},
        // The device ends a text at a NUL: the rest would be stored but never read back.
        {R"({"transmitters":[{"index":5,"name":"E\u0000nce door"}]})", 1, {"NUL"}},
        {R"({"deviceName":"East\u0000wing"})", 1, {"NUL"}},
    };
    for (const Case& c : cases) {
        const CliResult result =
            runCli({"encode", "--kind", "receiver", "--base", base, "--json", c.edit, "--out", out});
        EXPECT_EQ(result.status, c.status) << c.edit.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        // All cases share one output path. A case that wrote the file would also make every later
        // existence check fail.
        EXPECT_FALSE(QFile::exists(out)) << c.edit.toStdString();
        for (const QString& word : c.named) {
            EXPECT_TRUE(result.err.contains(word)) << result.err.toStdString();
        }
    }
}

TEST(CliImage, KindAndFileSizeAreChecked) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/receiver.bin";
    // 700 bytes is shorter than the images these kinds take; the repeater test below uses 780
    // bytes. Decode as receiver or repeater fails with status 1.
    writeFileBytes(path, fixture::receiverImage().left(700));
    struct Case {
        QStringList arguments;
        int status;
    };
    // An unknown or missing kind, or encode without --json, gives status 2 instead of 1.
    const Case cases[] = {
        {{"decode", "--kind", "receiver", path}, 1},
        {{"decode", "--kind", "toaster", path}, 2},
        {{"decode", path}, 2},
        {{"decode", "--kind", "repeater", path}, 1},
        {{"encode", "--kind", "receiver", "--base", path, "--out", path}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runCli(c.arguments).status, c.status) << c.arguments.join(' ').toStdString();
    }
    // The size error names the file's actual length.
    EXPECT_TRUE(runCli({"decode", "--kind", "receiver", path}).err.contains("700 bytes"));
}

TEST(CliImage, ReportWritesTheTransmitterListOfAnImage) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/receiver.bin";
    const QString report = documents.path() + "/receiver.pdf";
    writeFileBytes(image, sampleImage());
    // Needs an --out path; without one the command returns status 2. --serial and --language
    // DEUTSCH are passed on to the report.
    const CliResult result = runCli({"report", "--kind", "receiver", image, "--out", report, "--serial",
                                     "RC0042", "--language", "DEUTSCH"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QByteArray pdf = readFileBytes(report);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // "/Count 1" is the page count in the PDF page tree: one page holds all 16 slots.
    EXPECT_TRUE(pdf.contains("/Count 1"));
    // A width of 842 points is the long side of A4, so the page is landscape.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 842")) << "landscape";

    // A repeater image has no transmitter list, so the report is refused with status 1.
    const CliResult repeater = runCli({"report", "--kind", "repeater", image, "--out", report});
    EXPECT_EQ(repeater.status, 1);
    EXPECT_TRUE(repeater.err.contains("no transmitter list")) << repeater.err.toStdString();
    EXPECT_EQ(runCli({"report", "--kind", "receiver", image}).status, 2);
}

TEST(CliImage, RepeaterSettingsDecodeAndEncodeByName) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/repeater.bin";
    const QString edited = documents.path() + "/edited.bin";
    // Fills with 0x33 so that every byte no setting covers has a known value to compare after
    // encoding.
    QByteArray image(780, char(0x33));
    fixture::putText(image, 631, 16, " Stairs ");
    image[647] = 7; // no interval: the first one shows
    image[648] = 2;
    image[649] = 0;
    writeFileBytes(base, image);
    const QJsonObject decoded = decodeJson(base, "repeater");
    EXPECT_EQ(decoded["kind"].toString(), "REPEATER");
    EXPECT_EQ(decoded["deviceName"].toString(), "Stairs");
    const QJsonObject settings = decoded["settings"].toObject();
    // The repeater settings are shown by name, not by stored number.
    EXPECT_EQ(settings["messageInterval"].toString(), "sec5");
    EXPECT_EQ(settings["supervisionBurst"].toString(), "x1");
    EXPECT_EQ(settings["batteryNotification"].toString(), "on");

    const CliResult result =
        runCli({"encode", "--kind", "10", "--base", base, "--out", edited, "--json",
                R"({"settings":{"messageInterval":"sec15","batteryNotification":"off"}})"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    QByteArray expected = image; // the name and the supervision burst were not edited: kept as stored
    // The interval edited to "sec15" is expected as 2 at byte 647.
    expected[647] = 2;
    // batteryNotification "off" is expected as 1 at byte 649.
    expected[649] = 1;
    EXPECT_EQ(readFileBytes(edited), expected);

    const CliResult wrong = runCli({"encode", "--kind", "4", "--base", base, "--out", edited, "--json",
                                    R"({"settings":{"messageInterval":"sec25"}})"});
    EXPECT_EQ(wrong.status, 1);
    // An unknown name is rejected with status 1, and the message quotes the field and the value.
    EXPECT_TRUE(wrong.err.contains("messageInterval cannot be \"sec25\"")) << wrong.err.toStdString();
}

TEST(CliImage, AnEmptyEditOfARandomImageGivesEveryByteBack) {
    TemporaryDocuments documents;
    const QString base = documents.path() + "/base.bin";
    const QString out = documents.path() + "/new.bin";
    struct Case {
        const char* kind;
        int size;
        bool pager; // bytes 3200..3959: the menu texts, in the language of the command
    };
    for (const Case& kind : {Case{"3", 780, false}, Case{"10", 780, false}, Case{"7", 12287, true}}) {
        QByteArray image(kind.size, '\0');
        // Seeding with the size plus 3 makes each kind's random image the same on every run.
        QRandomGenerator random(static_cast<quint32>(kind.size) + 3);
        for (char& b : image) {
            b = static_cast<char>(random.bounded(256));
        }
        writeFileBytes(base, image);
        const CliResult result = runCli({"encode", "--kind", kind.kind, "--base", base, "--json", "{}",
                                         "--out", out, "--language", "English"});
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        QByteArray encoded = readFileBytes(out);
        ASSERT_EQ(encoded.size(), image.size());
        if (kind.pager) {
            // The pager's menu texts are rewritten in the command's language. Copying the original
            // 760 bytes back leaves every other byte to be compared.
            encoded.replace(3200, 760, image.mid(3200, 760));
        }
        // Counts the differing bytes so that a failure reports how many changed, not just the
        // first mismatch.
        int changed = 0;
        for (int i = 0; i < image.size(); ++i) {
            changed += encoded[i] != image[i] ? 1 : 0;
        }
        EXPECT_EQ(changed, 0) << "kind " << kind.kind;
    }
}
