/*
 * Checks how a row of the transmitters tab is filled: a new row's placeholders and lists, the
 * values and shown texts taken from a Transmitter record, and the learn state chosen from the
 * record's ID, the requested state and a pending dialog learn. setTransmitterBoxData is the path
 * from record to row in the last two tests, filling the row's value fields and its controllers
 * together.
 */
#include "model/choice_maps.h"
#include "model/row_filling.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

using fixture::text;

using namespace transmittersTab;

TEST(RowFilling, NewRowsHoldPlaceholdersAndFullLists) {
    fixture::loadEnglish();
    ConsoleCapture console;
    // Asking for row 127 creates every row up to it, 128 in all, and each new row reloads its
    // drop-down lists once, printing the message counted below.
    TabRowRec& row = tabRow(127);
    EXPECT_EQ(tabRecords().size(), 128U);
    EXPECT_EQ(row.index, 127);
    EXPECT_EQ(console.lines().count("Dropdown values reload!!!"), 128);
    // A new row shows a type text that is no entry of the type list and a notification with a zero
    // time.
    EXPECT_EQ(row.typeController.text(), "Opti scan");
    EXPECT_EQ(row.notificationValue1, "Alarm time");
    EXPECT_EQ(row.notificationController1.text(), "Alarm time (0 sec.)");
    EXPECT_EQ(row.learnButtonController.text(), text("btnLearn"));
    EXPECT_EQ(row.typeItems.entries().size(), 11);
}

TEST(RowFilling, RecordFillsValuesAndTextsTogether) {
    fixture::loadEnglish();
    Transmitter record;
    record.name = "Door   ";
    record.wiId = "ab12f";
    record.rssi = 7;
    record.type = 14;
    record.zone = 1;
    record.relay1 = 3;
    record.relay2 = 0;
    record.alarmType1 = 1;
    record.notification1 = 0;
    record.notification2 = 1;
    record.alarmTime1 = 12;
    record.alarmTime2 = 30;
    record.extraLines = 2;
    record.lowBattery = 1;
    setTransmitterBoxData(record, 2, BntLearnEnum::LEARN);
    const TabRowRec& row = tabRow(2);
    // The name is shown as stored, trailing spaces included, while the ID is upper-cased.
    EXPECT_EQ(row.nameController.text(), "Door   ");
    EXPECT_EQ(row.wiIdController.text(), "AB12F");
    EXPECT_EQ(row.rssiController.text(), "7");
    // Type number 14 finds its text through the type list, where it is entry 9.
    EXPECT_EQ(row.typeValue, text("frm_pager_menu_line34"));
    EXPECT_EQ(row.typeController.text(), row.typeValue);
    EXPECT_EQ(row.zoneController.text(), text("frm_receiver_zone_3"));
    EXPECT_EQ(row.relayValue1, text("frm_relay_acc_3"));
    EXPECT_EQ(row.relayValue2, "") << "a record relay of 0 gives the empty text";
    // selectItemByValue turns that empty relay text into the list's first relay.
    EXPECT_EQ(selectItemByValue(relayValItems, row.relayValue2), text("frm_relay_acc_1"));
    EXPECT_EQ(row.alarmTypeController1.text(), text("frm_alarm_type_1"));
    EXPECT_EQ(row.notificationValue2, text("frm_notification_acc_1"));
    EXPECT_EQ(row.alarmTimeController1.text(), "12");
    EXPECT_EQ(row.alarmTimeController2.text(), "") << "a line without a time shows none";
    EXPECT_TRUE(row.lowBattery);
    EXPECT_EQ(row.extraLines, 2);

    record.notification1 = 1;
    record.notification2 = 0;
    setTransmitterBoxData(record, 2, BntLearnEnum::LEARN);
    EXPECT_EQ(row.alarmTimeController1.text(), "");
    EXPECT_EQ(row.alarmTimeController2.text(), "30") << "each line's own notification decides";
}

TEST(RowFilling, LearnStateFollowsTheSlotAndThePendingDialogLearn) {
    fixture::loadEnglish();
    struct Case {
        QString wiId;
        bool fromDialog;
        BntLearnEnum requested;
        BntLearnEnum state;
        QString caption;
        bool fromDialogAfter;
    };
    // ID 0 gives learn and an empty ID keeps the requested wait; a real ID turns a learn request
    // into erase, and with a pending dialog learn turns an erase request into FINISH while keeping
    // the flag. A FINISH request keeps FINISH but clears the flag.
    const Case cases[] = {
        {"0", false, BntLearnEnum::LEARN, BntLearnEnum::LEARN, text("btnLearn"), false},
        {"", false, BntLearnEnum::WAIT, BntLearnEnum::WAIT, text("btnWait"), false},
        {"12ab", false, BntLearnEnum::LEARN, BntLearnEnum::EREASE, text("btnErease"), false},
        {"12ab", true, BntLearnEnum::EREASE, BntLearnEnum::FINISH, "FINISH", true},
        {"0", true, BntLearnEnum::LEARN, BntLearnEnum::LEARN, text("btnLearn"), true},
        {"12ab", true, BntLearnEnum::FINISH, BntLearnEnum::FINISH, "FINISH", false},
    };
    for (const Case& c : cases) {
        TabRowRec& row = tabRow(9);
        // The flag is set per case, as row 9 is shared and the filling can change it.
        row.learnFromDialog = c.fromDialog;
        Transmitter record;
        record.wiId = c.wiId;
        setTransmitterBoxData(record, 9, c.requested);
        EXPECT_EQ(row.learnState, c.state) << c.wiId.toStdString();
        EXPECT_EQ(row.learnButtonController.text(), c.caption) << c.wiId.toStdString();
        EXPECT_EQ(row.learnFromDialog, c.fromDialogAfter) << c.wiId.toStdString();
    }
}
