/*
 * Checks the rules on a row's three alarm lines: which lines count as in use when looking for two
 * equal lines, which choice is set back when a pick makes two lines equal, how far extra lines can
 * be added or removed, and what an added line starts with. Each test takes a shared row from
 * tabRow, loads the English texts first and sets the lines through setLine, so the results depend
 * on the language texts of the choice keys. ConsoleCapture records the debug lines that the
 * duplicate check and line removal print, and the tests compare them.
 */
#include "model/alarm_rules.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

using fixture::text;
using transmittersTab::tabRow;

namespace {

// Sets line 0..2 of a row to the texts of the keys ("" for a text that is no choice).
void setLine(TabRowRec& row, int line, const char* relay, const char* alarmType, const char* notification) {
    // The assignments below go through this RowLine into the row's own fields for the given line,
    // as later checks on fields such as relayValue2 read them back from the row.
    const RowLine values = rowLine(row, line);
    // An empty key leaves a null text, which the duplicate check prints as -1 and treats as a line
    // without a relay.
    values.relayValue = *relay ? text(relay) : QString();
    values.alarmTypeValue = *alarmType ? text(alarmType) : QString();
    values.notificationValue = *notification ? text(notification) : QString();
}

} // namespace

TEST(AlarmRules, OnlyTheLinesInUseAreComparedWithUnknownTextsAsMinusOne) {
    fixture::loadEnglish();
    TabRowRec& row = tabRow(4);
    setLine(row, 0, "frm_relay_acc_2", "frm_alarm_type_1", "frm_notification_acc_0");
    setLine(row, 1, "", "frm_alarm_type_0", "frm_notification_acc_1");
    setLine(row, 2, "", "frm_alarm_type_0", "frm_notification_acc_1");
    row.extraLines = 0;
    ConsoleCapture console;
    EXPECT_FALSE(hasDuplicateTransmiterItems(row)) << "lines 2 and 3 are not in use";
    EXPECT_EQ(console.lines(), QStringList({"relayNx1 1, alarmNx1: 1, notificationNx1: 0",
                                            "relayNx2 -1, alarmNx2: 0, notificationNx2: 1",
                                            "relayNx3 -1, alarmNx3: 0, notificationNx3: 1",
                                            "match12: false, match13: false, match23: false"}));
    row.extraLines = 2;
    EXPECT_FALSE(hasDuplicateTransmiterItems(row)) << "lines without a relay are not in use, so never equal";
    EXPECT_EQ(console.lines().last(), "match12: false, match13: false, match23: false");

    setLine(row, 2, "frm_relay_acc_2", "frm_alarm_type_1", "frm_notification_acc_0");
    EXPECT_TRUE(hasDuplicateTransmiterItems(row)) << "lines 1 and 3";
    row.extraLines = 1;
    EXPECT_FALSE(hasDuplicateTransmiterItems(row)) << "line 3 no longer in use";
}

TEST(AlarmRules, OnlyARelayChoiceIsSetBack) {
    fixture::loadEnglish();
    TabRowRec& row = tabRow(0);
    row.extraLines = 2;
    setLine(row, 0, "frm_relay_acc_1", "frm_alarm_type_0", "frm_notification_acc_0");
    setLine(row, 1, "frm_relay_acc_2", "frm_alarm_type_0", "frm_notification_acc_0");
    setLine(row, 2, "frm_relay_acc_3", "frm_alarm_type_1", "frm_notification_acc_1");

    EXPECT_TRUE(chooseAlarmValue(row, 1, AlarmChoice::relay, text("frm_relay_acc_1")));
    EXPECT_EQ(row.relayValue2, text("frm_relay_acc_2"));
    EXPECT_EQ(row.relayController2.text(), text("frm_relay_acc_2"));

    EXPECT_FALSE(chooseAlarmValue(row, 2, AlarmChoice::relay, text("frm_relay_acc_2")));
    EXPECT_EQ(row.relayController3.text(), text("frm_relay_acc_2"));
    // Line 3: relay 2, alarm message, continuous; line 2: relay 2, alarm message, alarm time.
    EXPECT_FALSE(chooseAlarmValue(row, 2, AlarmChoice::alarmType, text("frm_alarm_type_0")));
    EXPECT_TRUE(chooseAlarmValue(row, 2, AlarmChoice::notification, text("frm_notification_acc_0")));
    EXPECT_EQ(row.notificationValue3, text("frm_notification_acc_0")) << "warned, kept";
    EXPECT_EQ(row.notificationController3.text(), text("frm_notification_acc_0"));
    EXPECT_TRUE(chooseAlarmValue(row, 2, AlarmChoice::relay, text("frm_relay_acc_1")))
        << "line 3 now equals line 1";
    EXPECT_EQ(row.relayValue3, text("frm_relay_acc_2")) << "back to line 3's own previous relay";
}

TEST(AlarmRules, LinesAreAddedUpToTwoAndRemovedDownToNone) {
    fixture::loadEnglish();
    TabRowRec& row = tabRow(9);
    // Each add raises extraLines by one and returns false once two extra lines exist, leaving the
    // count at 2.
    EXPECT_TRUE(addAlarmLine(row));
    EXPECT_TRUE(addAlarmLine(row));
    EXPECT_FALSE(addAlarmLine(row));
    EXPECT_EQ(row.extraLines, 2);
    ConsoleCapture console;
    // Three removals from two extra lines: the printed count falls to 0 and stays there, so
    // removal stops at zero instead of going negative.
    for (int i = 0; i < 3; ++i) {
        removeAlarmLine(row);
    }
    EXPECT_EQ(console.lines(), QStringList({"tabRecord 9: 1", "tabRecord 9: 0", "tabRecord 9: 0"}));
}

// A new line never starts as a copy of another: the technician is warned only about a clash of
// their own making.
TEST(AlarmRules, AnAddedLineStartsOnACombinationNoOtherLineHas) {
    fixture::loadEnglish();
    // Full drop-down lists are restored first, since narrowings made on shared rows last until a
    // reload.
    reloadDropDowns();
    TabRowRec& row = tabRow(3);
    row.extraLines = 0;
    setLine(row, 0, "frm_relay_acc_1", "frm_alarm_type_0", "frm_notification_acc_0");
    setLine(row, 1, "frm_relay_acc_1", "frm_alarm_type_0", "frm_notification_acc_0");
    setLine(row, 2, "", "frm_alarm_type_0", "frm_notification_acc_0");
    ASSERT_TRUE(addAlarmLine(row));
    EXPECT_FALSE(hasDuplicateTransmiterItems(row)) << "line 2's leftovers equalled line 1";
    ASSERT_TRUE(addAlarmLine(row));
    EXPECT_FALSE(hasDuplicateTransmiterItems(row)) << "line 3 had no relay; its first choice equalled line 1";
    EXPECT_TRUE(lineInUse(row, 2));

    TabRowRec& other = tabRow(4);
    other.extraLines = 0;
    setLine(other, 0, "frm_relay_acc_1", "frm_alarm_type_0", "frm_notification_acc_0");
    setLine(other, 1, "frm_relay_acc_3", "frm_alarm_type_1", "frm_notification_acc_1");
    ASSERT_TRUE(addAlarmLine(other));
    EXPECT_EQ(other.relayValue2, text("frm_relay_acc_3")) << "a line that clashes with none keeps its values";
    EXPECT_EQ(other.alarmTypeValue2, text("frm_alarm_type_1"));
    EXPECT_EQ(other.notificationValue2, text("frm_notification_acc_1"));
}
