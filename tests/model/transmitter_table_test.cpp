/*
 * Tests how the transmitters tab copies its edited rows into the records, and which list the
 * records live in. dataToScreen fills the rows from currentTransmitters. The test edits row fields
 * through tabRow, and screenToData reads them back into the records. It throws InputError, and
 * changes no record, if any row holds a non-number. Every test starts from fixture::loadEnglish so
 * that the choice texts come from text().
 */
#include "model/input_messages.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"

#include <gtest/gtest.h>

using fixture::text;

using namespace transmittersTab;

TEST(TransmitterTable, ScreenToDataReadsSelectedValuesAndKeepsEmptyTimes) {
    fixture::loadEnglish();
    dataToScreen();
    currentTransmitters()[4].alarmTime2 = 45;
    TabRowRec& row = tabRow(4);
    row.nameController.setText("Bed 4 ");
    row.wiIdController.setText("ab12");
    row.rssiController.setText("17");
    row.typeValue = text("frm_pager_menu_line35");
    row.zoneValue = text("frm_receiver_zone_3");
    row.relayValue1 = text("frm_relay_acc_1");
    row.relayValue2 = text("frm_relay_acc_3");
    row.relayValue3 = "";
    row.alarmTypeValue2 = "not a choice";
    row.notificationValue3 = text("frm_notification_acc_1");
    row.alarmTimeController2.setText("");
    row.alarmTimeController3.setText("12");
    row.extraLines = 2;
    row.lowBattery = true;
    screenToData();
    const Transmitter& record = currentTransmitters()[4];
    EXPECT_EQ(record.name, "Bed 4 ");
    EXPECT_EQ(record.wiId, "ab12") << "kept as typed";
    EXPECT_EQ(record.rssi, 17);
    EXPECT_EQ(record.type, 15);
    EXPECT_EQ(record.zone, 1);
    EXPECT_EQ(record.relay1, 1);
    EXPECT_EQ(record.relay2, 3);
    EXPECT_EQ(record.relay3, 0);
    EXPECT_EQ(record.alarmType2, -1);
    EXPECT_EQ(record.notification3, 1);
    EXPECT_EQ(record.alarmTime2, 45);
    EXPECT_EQ(record.alarmTime3, 12);
    EXPECT_EQ(record.extraLines, 2);
    EXPECT_EQ(record.lowBattery, 1);

    // This other copy path changes the wireless ID: the typed "ab12" comes back as "AB12".
    readTransmitterDataFromDisplayAndSetArray();
    EXPECT_EQ(currentTransmitters()[4].wiId, "AB12");
}

// The edit to row 0 is made first, so an error found in row 4 must still leave row 0's record
// unchanged. The message counts transmitters from 1, so row 4 is "Transmitter 5", and it names the
// field.
TEST(TransmitterTable, ScreenToDataChangesNoRecordWhenARowHoldsANonNumber) {
    fixture::loadEnglish();
    struct Case {
        TextController& field;
        QString fieldName;
    };
    const Case cases[] = {{tabRow(4).alarmTimeController2, "alarm time of line 2"},
                          {tabRow(4).rssiController, "RSSI"}};
    for (const Case& c : cases) {
        dataToScreen();
        tabRow(0).nameController.setText("Changed");
        c.field.setText("12s");
        // Whole-list copy, compared after the throw to show no record was written.
        const TransmitterList before = currentTransmitters();
        try {
            screenToData();
            FAIL() << "no error for " << c.fieldName.toStdString();
        } catch (const InputError& error) {
            const QString message = error.what();
            EXPECT_TRUE(message.startsWith("Transmitter 5, ")) << message.toStdString();
            EXPECT_TRUE(message.contains(c.fieldName)) << message.toStdString();
        }
        EXPECT_EQ(currentTransmitters(), before);
    }
}

// Before a receiver is decoded, currentTransmitters is a separate list of 128 empty records.
// Afterwards it is transmitterRecords::listTransmitters itself. Records 16 and 20 lie past the
// receiver's slots 0 to 15, so decoding clears them, while record 15 takes the image's values.
TEST(TransmitterTable, CurrentTransmittersBecomesTheDecodedListAndClearsRecordsBeyondTheSlots) {
    fixture::loadEnglish();
    EXPECT_NE(&currentTransmitters(), &transmitterRecords::listTransmitters());
    EXPECT_EQ(currentTransmitters().size(), 128U);
    EXPECT_EQ(currentTransmitters()[0], Transmitter{});

    transmitterRecords::listTransmitters()[20].wiId = "f00d"; // left by an earlier pager
    transmitterRecords::listTransmitters()[16].name = "Pager row 17";
    fixture::decodeReceiver(fixture::receiverImage());
    EXPECT_EQ(&currentTransmitters(), &transmitterRecords::listTransmitters());
    EXPECT_EQ(currentTransmitters()[20], Transmitter{}) << "not the receiver's";
    EXPECT_EQ(currentTransmitters()[16], Transmitter{});
    EXPECT_EQ(currentTransmitters()[15].wiId, "0");
}
