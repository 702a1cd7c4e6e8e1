/*
 * Tests encoding a receiver image from the shown rows and settings into
 * screenConnection().programData, through readReceiverWiFromScreen and
 * readReceiverProgrammingFromScreen. showImage decodes and shows an image first, as the
 * transmitters page would. Each test then edits row or settings controls and checks bytes in the
 * 38-byte slots and the settings from offset 608. Kept status bytes, untouched modes and times are
 * expected to survive. Every value is checked before any byte changes, and a refused value raises
 * one alert and leaves programData as it was.
 */
#include "device/programming.h"
#include "image/receiver_codec.h"
#include "model/receiver_settings.h"
#include "model/tab_row.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

using fixture::text;

using fixture::byteAt;
using transmittersTab::tabRow;

namespace {

// A decoded image whose rows are shown, as after building the transmitters page.
void showImage(const QByteArray& image) {
    // Loads English on every call, so the texts that the controls are set to match the keys'
    // translations.
    fixture::loadEnglish();
    fixture::decodeReceiver(image);
    dataToScreen();
}

} // namespace

TEST(ReceiverEncode, RowsGiveTheSlotBytes) {
    QByteArray image = fixture::receiverImage();
    fixture::Slot withStatus;
    withStatus.status = 0x85;
    fixture::putSlot(image, 2, withStatus);
    showImage(image);
    TabRowRec& row = tabRow(2);
    // The ID is expected low byte first, ef cd ab at s + 22, followed by 0xFF at s + 25.
    row.wiIdController.setText("abcdef");
    // A 25-character name is expected cut to its first 20 characters.
    row.nameController.setText("ABCDEFGHIJKLMNOPQRSTUVWXY");
    row.typeController.setText("Opti scan"); // the placeholder is no key
    row.zoneController.setText(text("frm_receiver_zone_2"));
    row.relayController1.setText(text("frm_relay_acc_3"));
    row.relayController2.setText(text("frm_relay_acc_2"));
    row.relayController3.setText(text("frm_relay_acc_1"));
    row.notificationController2.setText(text("frm_notification_acc_1"));
    // 255 is the largest alarm time that fits the byte at s + 29.
    row.alarmTimeController1.setText("255");
    row.alarmTimeController2.setText("");
    row.alarmTimeController3.setText("7");

    struct Case {
        int extraLines;
        quint8 relay2;
        quint8 relay3;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{2, 2, 1}}) {
        row.extraLines = c.extraLines;
        ASSERT_TRUE(readReceiverWiFromScreen());
        const QByteArray& stored = screenConnection().programData;
        // Slot 2 starts at byte 76.
        const int s = 2 * 38;
        EXPECT_EQ(stored.mid(s, 20), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(byteAt(stored, s + 20), 0x85) << "the status byte is kept";
        EXPECT_EQ(stored.mid(s + 22, 3).toHex(), "efcdab");
        EXPECT_EQ(byteAt(stored, s + 25), 0xFF);
        EXPECT_EQ(byteAt(stored, s + 21), 2);
        EXPECT_EQ(byteAt(stored, s + 26), 3);
        EXPECT_EQ(byteAt(stored, s + 29), 255);
        EXPECT_EQ(byteAt(stored, s + 30), c.relay2) << c.extraLines;
        EXPECT_EQ(byteAt(stored, s + 32), 1);
        EXPECT_EQ(byteAt(stored, s + 33), 0) << "an empty alarm time stores 0";
        EXPECT_EQ(byteAt(stored, s + 34), c.relay3) << c.extraLines;
        EXPECT_EQ(byteAt(stored, s + 37), 7);
    }
    // Everything from slot 3 at byte 114 onward must be unchanged.
    EXPECT_EQ(screenConnection().programData.mid(3 * 38), image.mid(3 * 38))
        << "other slots and settings unchanged";
}

TEST(ReceiverEncode, SettingsAndDeviceNameAreStoredAsTyped) {
    QByteArray image = fixture::receiverImage();
    // The decode test reads 7 as onOff, yet the encoder is expected to write 7 back, because the
    // user leaves that mode alone.
    image[608] = 7;
    showImage(image);
    ConsoleCapture console;
    using namespace settingsTab;
    volumeController().setText("3");
    walkInDelayController().setText("");
    manDownDelayController().setText("45");
    _greenLedOnOffButton = GreenLedButton::ledOff;
    _redLedButton = RedLedButton::ledOnConfirm;
    struct Case {
        QString typed;
        QString stored;
    };
    // The device name field is 16 bytes: short names are padded with spaces, and long ones are cut
    // at 16 bytes, never inside a character. "Station " is 8 bytes and each é is 2, so four fit
    // exactly.
    const Case cases[] = {
        {"  Ward 3", "  Ward 3        "},
        {"Receiver in the east wing", "Receiver in the "},
        // 18 bytes of UTF-8: the fifth accented letter does not fit.
        {QString("Station ") + QString(5, QChar(0xE9)), QString("Station ") + QString(4, QChar(0xE9))},
    };
    for (const Case& c : cases) {
        devNameController().setText(c.typed);
        ASSERT_TRUE(readReceiverProgrammingFromScreen());
        const QByteArray& stored = screenConnection().programData;
        EXPECT_EQ(stored.mid(631, 16), c.stored.toUtf8());
        EXPECT_EQ(byteAt(stored, 608), 7) << "an unknown mode the user left alone is kept";
        EXPECT_EQ(byteAt(stored, 610), 3);
        EXPECT_EQ(byteAt(stored, 611), 1);
        EXPECT_EQ(byteAt(stored, 612), 1);
        EXPECT_EQ(byteAt(stored, 613), 45);
        EXPECT_EQ(byteAt(stored, 614), 0) << "an empty walk-in delay stores 0";
        EXPECT_EQ(stored.size(), 780);
    }
    // One saveProgrammingData line for each of the three saves.
    EXPECT_EQ(console.lines().count("saveProgrammingData"), 3);
}

TEST(ReceiverEncode, AnEmptyWirelessIdStoresAFreeSlot) {
    fixture::Slot used;
    used.wiId = 0x42;
    QByteArray image = fixture::receiverImage();
    fixture::putSlot(image, 4, used);
    showImage(image);
    // A single space counts as an empty ID and frees the slot, so its three ID bytes become zero.
    tabRow(4).wiIdController.setText(" ");
    ASSERT_TRUE(readReceiverWiFromScreen());
    EXPECT_EQ(screenConnection().programData.mid(4 * 38 + 22, 3).toHex(), "000000");
}

TEST(ReceiverEncode, AValueThatCannotBeStoredStopsTheSaveBeforeAnythingChanges) {
    struct Case {
        const char* label;
        std::function<void()> spoil;
        QString named;
    };
    // An empty text reads as 0 before the range check, so an empty volume fails as 0 while an
    // empty walk-in delay passes. The 0x prefix is refused as well.
    const Case cases[] = {
        {"wireless ID", [] { tabRow(4).wiIdController.setText("12G4"); },
         "Transmitter 5, Wireless ID: \"12G4\" is not a hexadecimal number."},
        {"0x prefix", [] { tabRow(0).wiIdController.setText("0x12"); },
         "Transmitter 1, Wireless ID: \"0x12\""},
        {"wireless ID beyond 24 bits", [] { tabRow(2).wiIdController.setText("1000000"); },
         "Transmitter 3, Wireless ID: 16777216 is outside the range 0 to 16777215."},
        {"alarm time", [] { tabRow(15).alarmTimeController3.setText("1.5"); },
         "Transmitter 16, alarm time of line 3: \"1.5\" is not a whole number."},
        {"alarm time beyond a byte", [] { tabRow(6).alarmTimeController1.setText("256"); },
         "Transmitter 7, alarm time of line 1: 256 is outside the range 0 to 255."},
        {"setting", [] { settingsTab::manDownDelayController().setText("ten"); },
         "Man-down delay: \"ten\" is not a whole number."},
        {"man-down delay above", [] { settingsTab::manDownDelayController().setText("99"); },
         "Man-down delay: 99 is outside the range 5 to 60."},
        {"man-down delay below", [] { settingsTab::manDownDelayController().setText("4"); },
         "Man-down delay: 4 is outside the range 5 to 60."},
        {"volume empty", [] { settingsTab::volumeController().setText(""); },
         "Buzzer volume: 0 is outside the range 1 to 10."},
        {"volume beyond a byte", [] { settingsTab::volumeController().setText("300"); },
         "Buzzer volume: 300 is outside the range 1 to 10."},
        {"push time", [] { settingsTab::onOffButtonController().setText("11"); },
         "Push time of the on/off button: 11 is outside the range 0 to 10."},
        {"walk-in delay", [] { settingsTab::walkInDelayController().setText("-1"); },
         "Walk-in delay: -1 is outside the range 0 to 10."},
    };
    for (const Case& c : cases) {
        showImage(fixture::receiverImage());
        fixture::AlertLog::install();
        fixture::AlertLog::alerts().clear();
        ConsoleCapture console;
        // A valid edit ahead of the faulty one shows that nothing is written partway through a
        // refused save.
        tabRow(0).nameController.setText("Renamed first"); // a valid change before the faulty row
        settingsTab::manDownDelayController().setText("20");
        c.spoil();
        const QByteArray before = screenConnection().programData;
        EXPECT_FALSE(readReceiverProgrammingFromScreen()) << c.label;
        EXPECT_EQ(screenConnection().programData, before) << c.label;
        EXPECT_FALSE(console.contains("saveProgrammingData")) << c.label;
        ASSERT_EQ(fixture::AlertLog::alerts().size(), 1) << c.label;
        // The logged alert starts with the application name and a "|" before the message.
        EXPECT_TRUE(fixture::AlertLog::alerts().first().startsWith(text("AppName") + "|")) << c.label;
        EXPECT_TRUE(fixture::AlertLog::alerts().first().contains(c.named))
            << fixture::AlertLog::alerts().first().toStdString();
    }
}

TEST(ReceiverEncode, AnUnchangedSaveKeepsTheTimesOfLinesBehindALineWithoutOne) {
    QByteArray image = fixture::receiverImage();
    fixture::Slot slot;
    slot.wiId = 0x123456;
    // line 1: relay 1, no time; line 2: relay 2, 30 s; line 3: relay 3, 7 s
    slot.lines = {1, 0, 1, 0, 2, 1, 0, 30, 3, 0, 0, 7};
    fixture::putSlot(image, 5, slot);
    showImage(image);
    ASSERT_TRUE(readReceiverProgrammingFromScreen());
    EXPECT_EQ(byteAt(screenConnection().programData, 5 * fixture::slotSize + 33), 30);
    EXPECT_EQ(byteAt(screenConnection().programData, 5 * fixture::slotSize + 37), 7);
    EXPECT_EQ(screenConnection().programData.mid(5 * fixture::slotSize + 20, fixture::slotSize - 20),
              image.mid(5 * fixture::slotSize + 20, fixture::slotSize - 20));
}

TEST(ReceiverEncode, RowsNeverShownAreFilledFromTheRecordsFirst) {
    fixture::loadEnglish();
    QByteArray image = fixture::receiverImage();
    fixture::Slot used;
    used.wiId = 0xABCDEF;
    used.type = 4;
    fixture::putSlot(image, 0, used);
    // Decoded but never shown: unlike showImage, this skips dataToScreen.
    fixture::decodeReceiver(image);
    // Saving is still expected to give back the image unchanged and move the connection to the
    // send-data state.
    ASSERT_TRUE(readReceiverProgrammingFromScreen());
    EXPECT_EQ(screenConnection().programData, image);
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_SEND_DATA);
}
