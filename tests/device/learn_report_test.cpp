/*
 * Tests how handleLearnReport turns a learn response frame into a transmitter's wireless ID in the
 * record list, the row on screen, the learn button's state and the stored image. Receivers read
 * the three ID bytes least significant first and check them against zone limits and duplicates, as
 * checkWiIds does. Pagers read them most significant first, take the last byte as an RSSI and
 * accept only slots up to the pager's transmitter count. A refused report raises one alert and
 * leaves image, records and row as they were. Each test decodes an image and calls dataToScreen
 * before sending reports.
 */
#include "device/learning.h"
#include "device/wireless_id_checks.h"
#include "model/learn_button.h"
#include "model/row_filling.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

using fixture::text;

using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

// A CMD_LEARN_RESP frame: STX, LEN, 'i', position, three ID bytes, flags, SUM, ETX.
QByteArray learnReport(int position, quint32 idBytes, int flags) {
    // Bytes in order: STX 0x02, LEN 0x06, command 'i', the one-based slot position, the three ID
    // bytes highest first as given, then one byte that receivers read as flag bits and pagers as
    // an RSSI.
    QByteArray frame;
    frame.append('\x02').append('\x06').append('i');
    frame.append(static_cast<char>(position));
    frame.append(static_cast<char>((idBytes >> 16) & 0xFF));
    frame.append(static_cast<char>((idBytes >> 8) & 0xFF));
    frame.append(static_cast<char>(idBytes & 0xFF));
    frame.append(static_cast<char>(flags));
    // SUM is the low byte of the sum of every byte before it; for position 1, ID 0x123456 and
    // flags 0x02 that is 2+6+105+1+18+52+86+2 = 272 = 0x110, so 0x10, followed by ETX 0x03.
    int sum = 0;
    for (char b : frame) {
        sum += static_cast<unsigned char>(b);
    }
    frame.append(static_cast<char>(sum & 0xFF)).append('\x03');
    return frame;
}

constexpr int bothBits = 0x12;

// A receiver whose image is read and whose rows are shown; slot 3 holds 0xA1B2C3, slot 6 is a
// man-down zone, slot 7 has an unset zone, slot 10 is in zone 2 ("frm_receiver_zone_2").
void connectReceiver() {
    // Slots below are placed by zero-based index, while reports name one-based positions: slot 3
    // is position 4.
    fixture::loadEnglish();
    fixture::AlertLog::install();
    fixture::AlertLog::alerts().clear();
    QByteArray image = fixture::receiverImage();
    fixture::Slot held;
    held.wiId = 0xA1B2C3;
    fixture::putSlot(image, 3, held);
    fixture::Slot manDown;
    manDown.zone = 1;
    fixture::putSlot(image, 6, manDown);
    fixture::Slot unset;
    unset.zone = 0xFF;
    fixture::putSlot(image, 7, unset);
    fixture::Slot zoneTwo;
    zoneTwo.zone = 2;
    fixture::putSlot(image, 10, zoneTwo);
    fixture::decodeReceiver(image);
    // Runs after decodeReceiver so the rows show this image's records.
    dataToScreen();
}

// Presses the row's learn button until it waits (a row that holds an ID is erased first).
void startLearning(int index, LearnButtonPlace place = LearnButtonPlace::box) {
    // SentCommands records the learn commands sent while installed; exactly one, naming the
    // one-based row, must go out.
    fixture::SentCommands sent;
    sent.install();
    // A row holding an ID shows Erase: the first press erases it and sends no learn command, and
    // the second press starts the learn.
    if (tabRow(index).learnState == BntLearnEnum::EREASE) {
        pressLearnButton(index, place);
    }
    pressLearnButton(index, place);
    ASSERT_EQ(sent.learnRows, QList<int>({index + 1}));
}

} // namespace

// The frame carries 0x56 0x34 0x12. Read least significant first, the ID is 123456 in the record
// and the row, while the image keeps the bytes as sent at slot 1's offset 38 + 22, slots being 38
// bytes.
TEST(LearnReport, ReceiverIdIsLeastSignificantFirstAndLandsInRecordRowAndImage) {
    connectReceiver();
    startLearning(1);
    handleLearnReport(learnReport(2, 0x563412, 0x02));
    EXPECT_EQ(currentTransmitters()[1].wiId, "123456");
    EXPECT_EQ(tabRow(1).wiIdController.text(), "123456");
    EXPECT_EQ(tabRow(1).learnState, BntLearnEnum::EREASE);
    EXPECT_EQ(tabRow(1).learnButtonController.text(), text("btnErease"));
    EXPECT_EQ(screenConnection().programData.mid(38 + 22, 3).toHex(), "563412");
    EXPECT_EQ(tabRow(1).zoneItems.entries().size(), 2) << "zone list narrowed by the row's zone";
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
}

// Started from the dialog, an accepted learn leaves the button at FINISH instead of Erase.
TEST(LearnReport, ALearnFromTheDialogEndsInFinish) {
    connectReceiver();
    startLearning(0, LearnButtonPlace::dialog);
    handleLearnReport(learnReport(1, 0x010000, 0x02));
    EXPECT_EQ(tabRow(0).learnState, BntLearnEnum::FINISH);
    EXPECT_EQ(tabRow(0).learnButtonController.text(), "FINISH");
}

TEST(LearnReport, CheckWiIdsAppliesZoneLimitsThenLooksForDuplicates) {
    connectReceiver();
    struct Case {
        QString id;
        int index;
        int manDown;
        int standard;
        int expected;
    };
    // Arguments are the ID, the zero-based slot, the man-down bit and the standard bit. By the
    // cases, the man-down slot needs both bits, slot 0 and the zone-2 slot need the standard bit,
    // and an unset zone takes any bits. A duplicate returns the zero-based slot holding the ID,
    // here 3, whatever the letter case and even for that slot itself.
    const Case cases[] = {
        {"1", 6, 1, 1, wiIdAccepted},
        {"1", 6, 0, 1, wiIdManDownLimit},
        {"1", 6, 1, 0, wiIdManDownLimit},
        {"1", 0, 0, 0, wiIdStandardLimit},
        {"1", 0, 1, 0, wiIdStandardLimit},
        {"1", 0, 0, 1, wiIdAccepted},
        {"1", 7, 0, 0, wiIdAccepted},
        {"1", 10, 0, 0, wiIdStandardLimit},
        {"1", 10, 1, 0, wiIdStandardLimit},
        {"1", 10, 0, 1, wiIdAccepted},
        {"A1B2C3", 0, 0, 1, 3},
        {"a1b2c3", 3, 0, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkWiIds(c.id, c.index, c.manDown, c.standard), c.expected)
            << c.id.toStdString() << " slot " << c.index << " bits " << c.manDown << c.standard;
    }
}

TEST(LearnReport, RefusedReceiverReportsAlertAndLeaveTheRowWaiting) {
    struct Case {
        int position;
        quint32 idBytes;
        int flags;
        QString alert;
        BntLearnEnum state = BntLearnEnum::WAIT;
    };
    connectReceiver();
    // With flags 0x02 a standard slot passes but 0x10 alone does not, and neither alone passes the
    // man-down slot; the duplicate alert names the holder's one-based slot, 4.
    const Case cases[] = {
        {2, 0xC3B2A1, 0x02, text("warning19") + "4"}, // the ID is in slot 3
        // Re-learning into its own slot: refused, and the row shows its transmitter again.
        {4, 0xC3B2A1, 0x02, text("warning19") + "4", BntLearnEnum::EREASE},
        {7, 0x050000, 0x02, text("frm_receiver_zone_man_down_falgs_message_limit")},
        {7, 0x050000, 0x10, text("frm_receiver_zone_man_down_falgs_message_limit")},
        {1, 0x050000, 0x00, text("frm_receiver_zone_standard_24h_falgs_message_limit")},
        {11, 0x050000, 0x10, text("frm_receiver_zone_standard_24h_falgs_message_limit")}, // zone 2
    };
    for (const Case& c : cases) {
        connectReceiver();
        const int index = c.position - 1;
        startLearning(index);
        const QByteArray imageBefore = screenConnection().programData;
        handleLearnReport(learnReport(c.position, c.idBytes, c.flags));
        // An alert is logged as the application name and the message joined by a bar.
        ASSERT_EQ(fixture::AlertLog::alerts(), QStringList({text("AppName") + "|" + c.alert})) << c.position;
        EXPECT_EQ(tabRow(index).learnState, c.state) << c.position;
        EXPECT_EQ(tabRow(index).learnButtonController.text(), learnCaption(c.state)) << c.position;
        EXPECT_EQ(screenConnection().programData, imageBefore) << c.position;
    }
}

// An accepted learn counts at once for later duplicate checks: the second report is refused naming
// position 9, and record 9 keeps ID 0.
TEST(LearnReport, TheSameTransmitterCannotBeLearntIntoTwoSlotsInARow) {
    connectReceiver();
    startLearning(8);
    handleLearnReport(learnReport(9, 0x776655, 0x02));
    ASSERT_EQ(currentTransmitters()[8].wiId, "556677");
    startLearning(9);
    handleLearnReport(learnReport(10, 0x776655, 0x02));
    EXPECT_EQ(fixture::AlertLog::alerts(), QStringList({text("AppName") + "|" + text("warning19") + "9"}));
    EXPECT_EQ(currentTransmitters()[9].wiId, "0");
}

// Positions 0, 17, 32 and 200 fall outside the receiver's slots; the frames cut to 7 and 3 bytes
// stop before the flags and before the position. None may change image or records or raise an
// alert.
TEST(LearnReport, ReportsOutsideTheSlotsOrTooShortChangeNothing) {
    connectReceiver();
    const QByteArray imageBefore = screenConnection().programData;
    const TransmitterList recordsBefore = currentTransmitters();
    const QByteArray full = learnReport(1, 0x123456, 0x02);
    for (const QByteArray& frame :
         {learnReport(0, 0x123456, 0x02), learnReport(17, 0x123456, 0x02), learnReport(32, 0x123456, 0x02),
          learnReport(200, 0x123456, 0x02), full.left(7), full.left(3)}) {
        handleLearnReport(frame);
        EXPECT_EQ(screenConnection().programData, imageBefore) << frame.toHex().toStdString();
        EXPECT_EQ(currentTransmitters(), recordsBefore) << frame.toHex().toStdString();
    }
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
}

// No learn button is pressed for the pager. The ID bytes go into the image in the order sent, at
// offset 4 times the zero-based slot (here 8), and the last byte becomes the RSSI.
TEST(LearnReport, PagerIdIsMostSignificantFirstAndAPagerMayRelearnItsOwnRow) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    fixture::decodePager(fixture::pagerImage(), "PN16B600124", DeviceType::PAGER_NEXT_GEN);
    dataToScreen();
    handleLearnReport(learnReport(3, 0x563412, 0x2F));
    EXPECT_EQ(screenConnection().programData.mid(8, 3).toHex(), "563412") << "the image holds it at once";
    EXPECT_EQ(currentTransmitters()[2].wiId, "563412");
    EXPECT_EQ(currentTransmitters()[2].rssi, 0x2F);
    EXPECT_EQ(tabRow(2).learnState, BntLearnEnum::EREASE);

    ConsoleCapture console;
    // Relearning the ID into the row that holds it is accepted for a pager and only updates the
    // RSSI; the console line lists the ID twice.
    handleLearnReport(learnReport(3, 0x563412, 0x30));
    EXPECT_TRUE(console.contains("TRANSMITTER IDS: 563412 563412"));
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
    EXPECT_EQ(currentTransmitters()[2].rssi, 0x30);

    const Transmitter fifth = currentTransmitters()[4];
    // The same ID in another slot is refused, naming the holder's one-based slot 3, and the fifth
    // record and its button stay unchanged.
    handleLearnReport(learnReport(5, 0x563412, 0x30));
    EXPECT_EQ(fixture::AlertLog::alerts(), QStringList({text("AppName") + "|" + text("warning19") + "3"}));
    EXPECT_EQ(currentTransmitters()[4], fifth) << "a refused learn changes nothing";
    EXPECT_EQ(tabRow(4).learnState, BntLearnEnum::LEARN);
}

// A refused learn leaves the row and its record as they were before the learn: the ID the row
// held until the technician erased it stays in the record, and the RSSI with it.
TEST(LearnReport, ARefusedPagerLearnLeavesTheRowAsItWas) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    // Row 4 holds 0xABCDEF before the learn; erasing clears only the row, so the record still has
    // abcdef when the refusal comes.
    QByteArray image = fixture::pagerImage();
    fixture::putPagerEntry(image, 2, 0x563412, 1);
    fixture::putPagerEntry(image, 4, 0xABCDEF, 1);
    fixture::decodePager(image, "PN16B600124", DeviceType::PAGER_NEXT_GEN);
    dataToScreen();
    currentTransmitters()[4].rssi = 17;
    tabRow(4).rssiController.setText("17");
    tabRow(4).nameController.setText("Bed 5");
    ASSERT_NO_FATAL_FAILURE(startLearning(4)); // Erase, then Learn
    ASSERT_EQ(tabRow(4).wiIdController.text(), "0");
    const QByteArray imageBefore = screenConnection().programData;

    handleLearnReport(learnReport(5, 0x563412, 0x30)); // row 3 holds it
    EXPECT_EQ(fixture::AlertLog::alerts(), QStringList({text("AppName") + "|" + text("warning19") + "3"}));
    EXPECT_EQ(currentTransmitters()[4].wiId, "abcdef") << "the record keeps its ID";
    EXPECT_EQ(currentTransmitters()[4].rssi, 17);
    EXPECT_EQ(tabRow(4).wiIdController.text(), "0") << "the row shows what it showed";
    EXPECT_EQ(tabRow(4).rssiController.text(), "17");
    EXPECT_EQ(tabRow(4).nameController.text(), "Bed 5");
    EXPECT_EQ(tabRow(4).learnState, BntLearnEnum::LEARN);
    EXPECT_EQ(screenConnection().programData, imageBefore) << "nothing stored";
}

// Records left from a pager of 128 transmitters are gone when a pager of 16 is decoded: a learn
// is checked against the connected pager's own transmitters only.
TEST(LearnReport, RecordsBeyondTheConnectedPagersCountAreClearedAndNeverCompared) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    // PN28 serials count 128 transmitters and PN16 ones 16, as the table further down pairs them;
    // only the larger pager has a record 40.
    QByteArray large = fixture::pagerImage();
    fixture::putPagerEntry(large, 40, 0x123456, 1);
    fixture::decodePager(large, "PN28B600124", DeviceType::PAGER_NEXT_GEN);
    ASSERT_EQ(currentTransmitters()[40].wiId, "123456");

    fixture::decodePager(fixture::pagerImage(), "PN16B600124", DeviceType::PAGER_NEXT_GEN);
    dataToScreen();
    for (size_t i = 16; i < currentTransmitters().size(); ++i) {
        EXPECT_EQ(currentTransmitters()[i], Transmitter()) << i;
    }
    handleLearnReport(learnReport(5, 0x123456, 0x30));
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty()) << fixture::AlertLog::alerts().join('|').toStdString();
    EXPECT_EQ(currentTransmitters()[4].wiId, "123456");
    EXPECT_EQ(screenConnection().programData.mid(16, 3).toHex(), "123456");

    // Even a record beyond the count that something filled later is not compared.
    currentTransmitters()[20].wiId = "777777";
    // Record 20 holds 777777 but lies beyond the count, so position 6 takes the same ID without a
    // duplicate alert.
    handleLearnReport(learnReport(6, 0x777777, 0x30));
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
    EXPECT_EQ(currentTransmitters()[5].wiId, "777777");
}

TEST(LearnReport, PagersLearnIntoEverySlotUpToTheirCount) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    const std::pair<const char*, int> pagers[] = {
        {"PN16B600124", 16}, {"PN64B600124", 64}, {"PN28B600124", 128}};
    for (const auto& [serial, count] : pagers) {
        fixture::decodePager(fixture::pagerImage(), serial, DeviceType::PAGER_NEXT_GEN);
        dataToScreen();
        // Position count is the last slot. Record count-1 gets the ID, shown as a0b0c without its
        // leading zero, and the image gets 0a0b0c at 4*(count-1), which is 252 for a pager of 64.
        handleLearnReport(learnReport(count, 0x0A0B0C, 0x40));
        EXPECT_EQ(currentTransmitters()[static_cast<size_t>(count - 1)].wiId.toLower(), "a0b0c") << serial;
        EXPECT_EQ(screenConnection().programData.mid(4 * (count - 1), 3).toHex(), "0a0b0c") << serial;
        const QByteArray imageBefore = screenConnection().programData;
        handleLearnReport(learnReport(count + 1, 0x0D0E0F, 0x40));
        EXPECT_EQ(screenConnection().programData, imageBefore) << serial << ": a slot beyond the count";
    }
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
}

// A report touches only the wireless ID and the learn button of its rows; what the user typed
// elsewhere in them stays.
TEST(LearnReport, AReportKeepsTheOtherFieldsOfItsRows) {
    connectReceiver();
    tabRow(3).nameController.setText("Kitchen");
    tabRow(8).nameController.setText("Hall");
    tabRow(8).alarmTimeController1.setText("42");
    startLearning(8);
    handleLearnReport(learnReport(9, 0xC3B2A1, 0x02)); // refused: slot 3 holds it
    EXPECT_EQ(tabRow(3).nameController.text(), "Kitchen");
    EXPECT_EQ(tabRow(3).wiIdController.text(), "A1B2C3");
    EXPECT_EQ(tabRow(8).nameController.text(), "Hall");
    EXPECT_EQ(tabRow(8).learnState, BntLearnEnum::WAIT);

    handleLearnReport(learnReport(9, 0x776655, 0x02)); // accepted
    EXPECT_EQ(tabRow(8).wiIdController.text(), "556677");
    EXPECT_EQ(tabRow(8).nameController.text(), "Hall");
    EXPECT_EQ(tabRow(8).alarmTimeController1.text(), "42");
    EXPECT_EQ(tabRow(3).nameController.text(), "Kitchen");
    // Row 8's slot starts at 8 * 38 = 304, and its name is the first field there; the ID lies at
    // offset 22 of the slot.
    EXPECT_EQ(screenConnection().programData.mid(8 * 38, 4), "Hall") << "the row went into the image";
    EXPECT_EQ(currentTransmitters()[8].name.trimmed(), "Hall") << "the records follow the stored rows";
    EXPECT_EQ(currentTransmitters()[3].name.trimmed(), "Kitchen");
}
