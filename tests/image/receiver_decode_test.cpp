/*
 * Tests receiver image decoding. Slots become transmitter records, the settings bytes become
 * clamped settings and controls, and erased names read as empty. Row lists narrow by device code
 * and zone, and a short image is refused before anything changes. Each test builds an image from
 * the fixture, places slots or bytes at fixed offsets, decodes with fixture::decodeReceiver, then
 * compares records, controls or console lines.
 */
#include "core/main_state.h"
#include "image/image_fields.h"
#include "model/receiver_settings.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

using fixture::Slot;
using transmittersTab::currentTransmitters;

TEST(ReceiverDecode, SlotsGiveRecordsByTheImageRules) {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    struct Case {
        Slot slot;
        Transmitter expected;
    };
    // Builds an expected record from the fields the cases mostly differ in. The remaining fields
    // are set after the array.
    auto record = [](QString wiId, int relay1, int relay2, int relay3, int extraLines) {
        Transmitter t;
        t.wiId = wiId;
        t.relay1 = relay1;
        t.relay2 = relay2;
        t.relay3 = relay3;
        t.extraLines = extraLines;
        return t;
    };
    Case cases[] = {
        {{"Bed", 0x85, 1, 0x123456, 14, {1, 0, 0, 10, 0, 0, 0, 0, 3, 1, 0, 20}},
         record("123456", 1, 0, 3, 2)}, // line 2 unused, line 3 stays line 3
        {{"", 0, 2, 0x00000F, 3, {2, 1, 1, 40, 7, 0, 1, 30, 2, 0, 0, 0}}, record("f", 2, 7, 2, 2)},
        {{"", 0, 0, 0, 0, {9, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}}, record("0", 9, 1, 3, 2)},
    };
    // Decoded names come padded with spaces to 20 characters.
    cases[0].expected.name = "Bed                 ";
    cases[0].expected.lowBattery = 1;
    cases[0].expected.zone = 1;
    cases[0].expected.type = 14;
    cases[0].expected.alarmTime1 = 10;
    cases[0].expected.alarmType3 = 1;
    cases[0].expected.alarmTime3 = 20;
    cases[1].expected.name = QString(20, ' ');
    cases[1].expected.zone = 2;
    cases[1].expected.type = 3;
    cases[1].expected.alarmType1 = 1;
    cases[1].expected.notification1 = 1; // its time 40 reads as 0
    cases[1].expected.notification2 = 1; // its time 30 reads as 0
    cases[2].expected.name = QString(20, ' ');
    for (size_t n = 0; n < std::size(cases); ++n) {
        fixture::putSlot(image, static_cast<int>(n), cases[n].slot);
    }
    // Started before decoding, so the wireless ID line the decoder prints is caught.
    ConsoleCapture console;
    fixture::decodeReceiver(image);
    for (size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(currentTransmitters()[n], cases[n].expected) << "slot " << n;
    }
    EXPECT_TRUE(console.contains("ulWIid val:123456"));
    // Slot 5 is untouched here and shows the fixture's default name, numbered from one.
    EXPECT_EQ(currentTransmitters()[5].name, "Transmitter 6       ");
}

TEST(ReceiverDecode, SettingsAreClampedAndTheNameShownTrimmedAndUntrimmed) {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    // Bytes 608 to 614 in order. 11, 0 and 200 lie outside their ranges and come out as 10, 1 and
    // 60, while 10 at 614 is in range.
    const char stored[] = {7, 11, 0, 4, 0, static_cast<char>(200), 10};
    for (int k = 0; k < 7; ++k) {
        image[608 + k] = stored[k];
    }
    // The device name is a 16-byte field at 631.
    fixture::putText(image, 631, 16, "  Ward 3");
    ConsoleCapture console;
    fixture::decodeReceiver(image);
    using namespace settingsTab;
    EXPECT_EQ(_onOffButton, OnOffButton::onOff);
    EXPECT_EQ(onOffButtonController().text(), "10");
    EXPECT_EQ(volumeController().text(), "1");
    EXPECT_EQ(_greenLedOnOffButton, GreenLedButton::ledOff);
    EXPECT_EQ(_redLedButton, RedLedButton::ledOnBuzzer);
    EXPECT_EQ(manDownDelayController().text(), "60");
    EXPECT_EQ(walkInDelayController().text(), "10");
    EXPECT_EQ(devNameController().text(), "Ward 3");
    EXPECT_EQ(mainModule::deviceNameController.text(), "  Ward 3        ");
    EXPECT_TRUE(console.contains("Device name:   Ward 3        "));

    // Three mode bytes changed for a second decode show the other enum values: 1, 0 and 9 give
    // cantTurnOff, ledOn and ledOnConfirm.
    image[608] = 1;
    image[611] = 0;
    image[612] = 9;
    fixture::decodeReceiver(image);
    EXPECT_EQ(_onOffButton, OnOffButton::cantTurnOff);
    EXPECT_EQ(_greenLedOnOffButton, GreenLedButton::ledOn);
    EXPECT_EQ(_redLedButton, RedLedButton::ledOnConfirm);
}

TEST(ReceiverDecode, ErasedOrZeroedNamesReadAsEmpty) {
    fixture::loadEnglish();
    // Both an all-0xFF fill and an all-zero fill are expected to read as empty names, in the
    // records and in both name controls.
    for (const char fill : {'\xFF', '\0'}) {
        QByteArray image = fixture::receiverImage();
        image.replace(0, 20, QByteArray(20, fill));
        image.replace(631, 16, QByteArray(16, fill));
        fixture::decodeReceiver(image);
        EXPECT_EQ(currentTransmitters()[0].name, "") << int(fill);
        EXPECT_EQ(mainModule::deviceNameController.text(), "") << int(fill);
        EXPECT_EQ(settingsTab::getDeviceName(), "") << int(fill);
    }
}

TEST(ReceiverDecode, RowListsAreNarrowedByRelayCountAndZone) {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    Slot manDown;
    manDown.zone = 1;
    fixture::putSlot(image, 1, manDown);
    struct Case {
        int code;
        int relays;
    };
    // Device codes 3 and 8 give two relay entries, and 6 and 9 give three. Rows 0 and 15 are both
    // checked, so the narrowing applies beyond the first row.
    for (const Case c : {Case{3, 2}, Case{6, 3}, Case{8, 2}, Case{9, 3}}) {
        fixture::decodeReceiver(image, c.code);
        EXPECT_EQ(transmittersTab::tabRow(0).relayItems.entries().size(), c.relays) << c.code;
        EXPECT_EQ(transmittersTab::tabRow(15).relayItems.entries().size(), c.relays) << c.code;
    }
    // The zone list narrows by the slot's stored zone: slot 1, stored with zone 1, offers a single
    // entry.
    EXPECT_EQ(transmittersTab::tabRow(0).zoneItems.entries().size(), 2);
    EXPECT_EQ(transmittersTab::tabRow(1).zoneItems.entries().size(), 1);
}

TEST(ReceiverDecode, AShortImageIsRefusedBeforeAnythingChanges) {
    fixture::loadEnglish();
    const QByteArray image = fixture::receiverImage();
    fixture::decodeReceiver(image);
    const TransmitterList before = currentTransmitters();
    const QString nameBefore = settingsTab::devNameController().text();
    struct Case {
        int size;
        QString field;
    };
    // A 640-byte image ends inside the device name field at 631 to 646. In both cases the error
    // must name a field lying past the cut and give an offset.
    for (const Case& c : {Case{640, "device name"}, Case{300, "on/off button mode"}}) {
        QByteArray shortImage = image.left(c.size);
        // The first name is changed in the short image, so a partial decode would show up in the
        // records compared below.
        shortImage.replace(0, 20, "Changed name        ");
        try {
            fixture::decodeReceiver(shortImage);
            FAIL() << c.size;
        } catch (const CodecError& error) {
            EXPECT_TRUE(QString(error.what()).contains(c.field)) << error.what();
            EXPECT_TRUE(QString(error.what()).contains("offset")) << error.what();
        }
        EXPECT_EQ(currentTransmitters(), before);
        EXPECT_EQ(settingsTab::devNameController().text(), nameBefore);
    }
}
