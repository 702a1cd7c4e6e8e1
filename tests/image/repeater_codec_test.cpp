/*
 * Tests the repeater codec on 780-byte images filled with 0x5A, in which only the 16-byte name at
 * 631 and the settings bytes at 647..649 are set. decodeRepeaterImage sets the global repeater
 * settings and the name that getDeviceName returns, and encodeRepeaterImage writes them back into
 * the image it is given, so each case decodes first and encodes afterwards. The tests fix which
 * stored values map to which shown settings and what is written back, how names are trimmed when
 * shown and cut to 16 bytes when stored, and that decoding leaves the main device name and the
 * transmitter records untouched. They also check that a short image throws without changing any
 * state.
 */
#include "core/main_state.h"
#include "image/image_fields.h"
#include "image/repeater_codec.h"
#include "model/repeater_settings.h"
#include "model/transmitter.h"

#include <gtest/gtest.h>

using namespace settingsTabRepeater;

namespace {

constexpr int nameOffset = 631;

QByteArray repeaterImage(quint8 interval, quint8 burst, quint8 battery,
                         const QByteArray& name = "Stairwell 2") {
    // Filling every other byte with 0x5A makes any write outside the name and the three settings
    // show up when the whole images are compared.
    QByteArray image(780, char(0x5A));
    // With truncation on, leftJustified pads with spaces or cuts to exactly 16 bytes, so the image
    // always stays 780 bytes.
    image.replace(nameOffset, 16, name.leftJustified(16, ' ', true));
    image[647] = static_cast<char>(interval);
    image[648] = static_cast<char>(burst);
    image[649] = static_cast<char>(battery);
    return image;
}

} // namespace

TEST(RepeaterCodec, DecodesAndWritesBackEveryStoredValue) {
    const struct {
        quint8 interval, burst, battery;
        MessageIntervalTime shownInterval;
        SupervisionBurst shownBurst;
        BatteryNotification shownBattery;
        quint8 writtenInterval, writtenBurst, writtenBattery;
    } cases[] = {
        {0, 0, 0, MessageIntervalTime::sec5, SupervisionBurst::off, BatteryNotification::on, 0, 0, 0},
        {1, 1, 1, MessageIntervalTime::sec10, SupervisionBurst::x1, BatteryNotification::off, 1, 1, 1},
        {2, 2, 0xFF, MessageIntervalTime::sec15, SupervisionBurst::x1, BatteryNotification::off, 2, 1, 1},
        {3, 0x80, 0, MessageIntervalTime::sec20, SupervisionBurst::x1, BatteryNotification::on, 3, 1, 0},
        // An unknown interval keeps the one shown before (sec15 below) and is written as its code.
        {4, 0, 0, MessageIntervalTime::sec15, SupervisionBurst::off, BatteryNotification::on, 2, 0, 0},
        {0xFF, 0, 0, MessageIntervalTime::sec15, SupervisionBurst::off, BatteryNotification::on, 2, 0, 0},
    };
    // Per the table, interval codes 0..3 map to sec5..sec20. Any non-zero burst is shown as x1 and
    // written back as 1, e.g. 0x80 becomes 1. A battery byte of 0 is shown as on, and any non-zero
    // byte is shown as off and written as 1, e.g. 0xFF becomes 1.
    for (const auto& c : cases) {
        // The interval is reset before each decode so that the cases with codes 4 and 0xFF see
        // sec15 as the previously shown value.
        _messageIntervalTime = MessageIntervalTime::sec15;
        const QByteArray image = repeaterImage(c.interval, c.burst, c.battery);
        decodeRepeaterImage(image, {});
        EXPECT_EQ(_messageIntervalTime, c.shownInterval) << int(c.interval);
        EXPECT_EQ(_supervisionBurst, c.shownBurst) << int(c.burst);
        EXPECT_EQ(_batteryNotification, c.shownBattery) << int(c.battery);

        const QByteArray encoded = encodeRepeaterImage(image);
        QByteArray expected = repeaterImage(c.writtenInterval, c.writtenBurst, c.writtenBattery);
        EXPECT_EQ(encoded, expected) << "every other byte stays as read; case " << int(c.interval);
    }
}

TEST(RepeaterCodec, NamesAreTrimmedWhenShownAndCutToSixteenBytes) {
    const struct {
        QByteArray stored;
        QString shown;
    } decoded[] = {
        {"  Lobby  ", "Lobby"},
        {"Ab\xFF\xFE"
         "cd",
         "Abcd"}, // erased or broken bytes are left out
        {"Kühlraum Süd", "Kühlraum Süd"},
    };
    for (const auto& c : decoded) {
        decodeRepeaterImage(repeaterImage(0, 0, 0, c.stored), {});
        EXPECT_EQ(getDeviceName(), c.shown);
    }

    const struct {
        QString typed;
        QByteArray stored;
    } encoded[] = {
        {"Seventeen chars!!", "Seventeen chars!"},
        {"Küche Küche Kü", QByteArray("Küche Küche K")}, // the last "ü" would pass 16 bytes
        {"Ab", "Ab"},
        {"ÄÄÄÄÄÄÄÄÄ", QByteArray("ÄÄÄÄÄÄÄÄ")}, // 16 bytes exactly; no character split
    };
    // Ä takes two bytes in UTF-8, so nine of them make 18 bytes and only eight fit the 16-byte
    // field; shorter names are padded with spaces.
    for (const auto& c : encoded) {
        devNameController().setText(c.typed);
        const QByteArray image = encodeRepeaterImage(repeaterImage(0, 0, 0));
        EXPECT_EQ(image.mid(nameOffset, 16), c.stored.leftJustified(16, ' ')) << c.typed.toStdString();
        // Encoding keeps the image at 780 bytes even when the name is cut.
        EXPECT_EQ(image.size(), 780);
    }
}

TEST(RepeaterCodec, LeavesTheHomeNameAndTheRecordsAlone) {
    // This sets the state the repeater decode must not reach: the main device name and the first
    // transmitter's name.
    mainModule::deviceNameController.setText("Receiver before");
    transmitterRecords::listTransmitters()[0].name = "kept";
    decodeRepeaterImage(repeaterImage(1, 0, 0, "Repeater"), {});
    EXPECT_EQ(mainModule::deviceNameController.text(), "Receiver before");
    EXPECT_EQ(transmitterRecords::listTransmitters()[0].name, "kept");
    EXPECT_EQ(getDeviceName(), "Repeater");
}

TEST(RepeaterCodec, AShortImageIsAnErrorThatChangesNothing) {
    devNameController().setText("before");
    _supervisionBurst = SupervisionBurst::off;
    // Cutting the image to 649 bytes drops the battery byte at 649, so decoding throws, and the
    // name and burst set just before must stay as they were.
    EXPECT_THROW(decodeRepeaterImage(repeaterImage(1, 1, 1).left(649), {}), CodecError);
    EXPECT_EQ(getDeviceName(), "before");
    EXPECT_EQ(_supervisionBurst, SupervisionBurst::off);
    // A 640-byte image ends before the name field at 631..646 is complete, so encoding throws as
    // well.
    EXPECT_THROW(encodeRepeaterImage(QByteArray(640, 0)), CodecError);
}
