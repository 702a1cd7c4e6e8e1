#include "model/alarm_rules.h"
#include "model/transmitter.h"
#include "transmitters_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using fixture::text;
using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

struct DialogPartsCase {
    const char* label;
    DeviceType type;
    bool receiverParts; // zone, alarm line, add button
    bool rssi;
};

class DialogParts : public testing::TestWithParam<DialogPartsCase> {};

bool has(QDialog* dialog, const char* name) {
    return dialog->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
}

// Chooses an entry as the user does.
void choose(QComboBox* box, const QString& entry) {
    const int index = box->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QComboBox* lineBox(QDialog* dialog, int line, const char* name) {
    QWidget* shown = dialog->findChild<QWidget*>(QStringLiteral("alarmLine%1").arg(line));
    return shown ? shown->findChild<QComboBox*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST_P(DialogParts, FollowTheDeviceKind) {
    const DialogPartsCase& c = GetParam();
    TransmittersWindow shown(c.type);
    QDialog* dialog = shown.openTransmitterDialog(5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("transmitterDialogTitle")->text(),
              text("txtTransmitterTitle").arg(5));
    EXPECT_TRUE(has(dialog, "nameField"));
    EXPECT_TRUE(has(dialog, "typeBox"));
    EXPECT_TRUE(has(dialog, "wiIdField"));
    EXPECT_TRUE(has(dialog, "learnButton"));
    EXPECT_TRUE(has(dialog, "closeMark"));
    EXPECT_EQ(has(dialog, "zoneBox"), c.receiverParts);
    EXPECT_EQ(has(dialog, "alarmLine1"), c.receiverParts);
    EXPECT_EQ(has(dialog, "addLineButton"), c.receiverParts);
    EXPECT_EQ(has(dialog, "rssiField"), c.rssi);
    EXPECT_EQ(tabRow(77).relayItems.entries().size(), 3u) << "every row's lists were refilled";
}

INSTANTIATE_TEST_SUITE_P(
    TransmitterDialog, DialogParts,
    testing::Values(DialogPartsCase{"receiver", DeviceType::RECEIVER, true, false},
                    DialogPartsCase{"receiverNextGen", DeviceType::RECEIVER_NEXT_GEN, true, false},
                    DialogPartsCase{"pager", DeviceType::PAGER, false, true},
                    DialogPartsCase{"pagerNextGen", DeviceType::PAGER_NEXT_GEN, false, true}),
    [](const testing::TestParamInfo<DialogPartsCase>& caseInfo) {
        return std::string(caseInfo.param.label);
    });

TEST(TransmitterDialog, FitsTheSmallestWindowAndTakesThirtyPercentOfAWideOne) {
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        TransmittersWindow shown(DeviceType::RECEIVER, size);
        QDialog* dialog = shown.openTransmitterDialog(1);
        ASSERT_NE(dialog, nullptr);
        EXPECT_LE(dialog->height(), size.height());
        EXPECT_LE(dialog->width(), size.width());
        if (size.width() == 1920) {
            EXPECT_GE(dialog->width(), 576);
        }
        dialog->reject();
    }
}

TEST(TransmitterDialog, TheCloseMarkWritesTheRowsBackAndADismissalDoesNot) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    QDialog* dialog = shown.openTransmitterDialog(3);
    auto* name = dialog->findChild<QLineEdit*>("nameField");
    name->clear();
    QTest::keyClicks(name, "Corridor");
    choose(dialog->findChild<QComboBox*>("typeBox"), text("frm_pager_menu_line27"));
    dialog = openDialog("transmitterDialog"); // the choice redrew the dialog
    EXPECT_EQ(tabRow(2).typeController.text(), text("frm_pager_menu_line27"));
    dialog->reject();
    EXPECT_EQ(currentTransmitters()[2].name.trimmed(), "Transmitter 3");

    dialog = shown.openTransmitterDialog(3);
    dialog->findChild<QAbstractButton*>("closeMark")->click();
    shown.settle(0);
    EXPECT_EQ(openDialog("transmitterDialog"), nullptr);
    EXPECT_EQ(currentTransmitters()[2].name, "Corridor");
    EXPECT_EQ(currentTransmitters()[2].type, 7);
}

TEST(TransmitterDialog, AddShowsLinesTwoAndThreeAndDeleteNeverMovesALine) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    QDialog* dialog = shown.openTransmitterDialog(1);
    ConsoleCapture console;
    for (int press = 0; press < 3; ++press) {
        openDialog("transmitterDialog")->findChild<QAbstractButton*>("addLineButton")->click();
    }
    dialog = openDialog("transmitterDialog");
    EXPECT_EQ(tabRow(0).extraLines, 2);
    EXPECT_TRUE(has(dialog, "alarmLine2"));
    EXPECT_TRUE(has(dialog, "alarmLine3"));
    EXPECT_GE(lineBox(dialog, 2, "relayBox")->currentIndex(), 0) << "an added line starts on a relay";

    // Delete on line 2: line 2 is cleared in its place, line 3 stays line 3.
    const QString thirdRelay = tabRow(0).relayValue3;
    dialog->findChild<QWidget*>("alarmLine2")->findChild<QAbstractButton*>("deleteLineButton")->click();
    dialog = openDialog("transmitterDialog");
    EXPECT_TRUE(console.contains("tabRecord 0: 2"));
    ASSERT_TRUE(has(dialog, "alarmLine2"));
    EXPECT_EQ(lineBox(dialog, 2, "relayBox")->currentIndex(), -1) << "an unused line shows no relay";
    ASSERT_TRUE(has(dialog, "alarmLine3"));
    EXPECT_EQ(lineBox(dialog, 3, "relayBox")->currentText(), thirdRelay);

    // Delete on the last line takes it and the unused line before it.
    dialog->findChild<QWidget*>("alarmLine3")->findChild<QAbstractButton*>("deleteLineButton")->click();
    dialog = openDialog("transmitterDialog");
    EXPECT_TRUE(console.contains("tabRecord 0: 0"));
    EXPECT_FALSE(has(dialog, "alarmLine2"));
    EXPECT_FALSE(has(dialog, "alarmLine3"));
    EXPECT_FALSE(has(dialog, "alarmLine1") &&
                 dialog->findChild<QWidget*>("alarmLine1")->findChild<QAbstractButton*>("deleteLineButton"))
        << "the first line has no Delete";
}

TEST(TransmitterDialog, ARelayThatDuplicatesALineIsRefusedWhileTypeAndNotificationAreOnlyWarned) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    const QString relay1 = text("frm_relay_acc_1");
    const QString relay2 = text("frm_relay_acc_2");
    const QString message = text("frm_alarm_type_0");
    const QString alarmTime = text("frm_notification_acc_0");
    TabRowRec& row = tabRow(0); // line 1: relay 1, alarm message, alarm time
    ASSERT_EQ(row.relayValue1, relay1);
    ASSERT_EQ(row.alarmTypeValue1, message);
    ASSERT_EQ(row.notificationValue1, alarmTime);
    row.extraLines = 1;
    row.relayValue2 = relay2;
    row.relayValue3 = text("frm_relay_acc_3");
    QDialog* dialog = shown.openTransmitterDialog(1);

    choose(lineBox(dialog, 2, "relayBox"), relay1);
    ASSERT_NE(openDialog("alertDialog"), nullptr);
    EXPECT_EQ(openDialog("alertDialog")->windowTitle(), text("AppName"));
    EXPECT_EQ(row.relayValue2, relay2) << "set back";
    EXPECT_EQ(row.relayController2.text(), relay2);
    EXPECT_EQ(lineBox(dialog, 2, "relayBox")->currentText(), relay2);
    openDialog("alertDialog")->accept();

    row.relayValue2 = relay1;
    row.alarmTypeValue2 = text("frm_alarm_type_1");
    choose(lineBox(dialog, 2, "alarmTypeBox"), message);
    ASSERT_NE(openDialog("alertDialog"), nullptr) << "warned";
    EXPECT_EQ(row.alarmTypeValue2, message) << "the choice stays";
    openDialog("alertDialog")->accept();

    choose(lineBox(dialog, 1, "notificationBox"), text("frm_notification_acc_1"));
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
    choose(lineBox(dialog, 1, "notificationBox"), alarmTime);
    EXPECT_NE(openDialog("alertDialog"), nullptr) << "warned on the way back";
    EXPECT_EQ(row.notificationValue1, alarmTime);
    EXPECT_EQ(row.notificationController1.text(), alarmTime);
}

TEST(TransmitterDialog, TheAlarmTimeTakesDigitsUpTo255AndIsGreyForContinuous) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    QDialog* dialog = shown.openTransmitterDialog(1);
    auto* time = dialog->findChild<QWidget*>("alarmLine1")->findChild<QLineEdit*>("alarmTimeField");
    ASSERT_TRUE(time->isEnabled());
    time->clear();
    QTest::keyClicks(time, "2x5-9");
    EXPECT_EQ(time->text(), "25");
    time->clear();
    QTest::keyClicks(time, "300");
    EXPECT_EQ(time->text(), "30");
    EXPECT_EQ(tabRow(0).alarmTimeController1.text(), "30");

    choose(lineBox(dialog, 1, "notificationBox"), text("frm_notification_acc_1"));
    EXPECT_FALSE(time->isEnabled());
    choose(lineBox(dialog, 1, "notificationBox"), text("frm_notification_acc_0"));
    EXPECT_TRUE(time->isEnabled());
    EXPECT_EQ(time->text(), "30");
}

TEST(TransmitterDialog, ATypeListRefilledWhileTheDialogIsBuiltStillSelectsTheRowsType) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    tabRow(1).typeItems.fill(TextToNumberMap{}); // lists built before the language was read
    QDialog* dialog = shown.openTransmitterDialog(2);
    EXPECT_EQ(dialog->findChild<QComboBox*>("typeBox")->currentText(), tabRow(1).typeValue);
    EXPECT_FALSE(tabRow(1).typeValue.isEmpty());
}

// A decoded free line has no relay; its first relay would make it equal line 1 (relay 1, first
// alarm type and notification): added, it starts on a combination no other line has, with no
// warning before the technician chose anything. A line that equals none keeps its values.
TEST(TransmitterDialog, AnAddedLineStartsDistinctWithoutAWarning) {
    TransmittersWindow shown(DeviceType::RECEIVER);
    TabRowRec& row = tabRow(0);
    ASSERT_TRUE(row.relayValue2.isEmpty());
    ASSERT_EQ(row.alarmTypeValue2, row.alarmTypeValue1);
    ASSERT_EQ(row.notificationValue2, row.notificationValue1);
    shown.openTransmitterDialog(1)->findChild<QAbstractButton*>("addLineButton")->click();
    shown.settle(0);
    EXPECT_EQ(openDialog("alertDialog"), nullptr) << "no warning before a choice";
    EXPECT_EQ(row.extraLines, 1);
    EXPECT_FALSE(row.relayValue2.isEmpty());
    EXPECT_FALSE(hasDuplicateTransmiterItems(row));
    openDialog("transmitterDialog")->findChild<QAbstractButton*>("closeMark")->click();
    shown.settle(0);

    TabRowRec& other = tabRow(1);
    other.relayValue2 = text("frm_relay_acc_3");
    other.relayValue3 = text("frm_relay_acc_3");
    other.alarmTypeValue3 = text("frm_alarm_type_1");
    shown.openTransmitterDialog(2)->findChild<QAbstractButton*>("addLineButton")->click();
    shown.settle(0);
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
    EXPECT_EQ(other.extraLines, 1);
}
