#include "core/app_error.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/receiver_settings.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "report/transmitter_report.h"

#include <gtest/gtest.h>

using fixture::text;

namespace {

// The device on the screens, as the window and vexo-cli name it.
ListedDevice shown() {
    return screensDevice(screenConnection().currentDeviceType, screenConnection().serialNumber);
}

constexpr int relayColumn = 5;
constexpr int alarmTypeColumn = 6;
constexpr int notificationColumn = 7;

ReportDocument receiverReport(const QByteArray& image) {
    fixture::loadEnglish();
    fixture::decodeReceiver(image, 9);
    return screensTransmitterReport(shown(), QDate(2024, 3, 5));
}

} // namespace

TEST(TransmitterReport, ReceiverListsItsSixteenSlotsOnOneLandscapePage) {
    screenConnection().serialNumber = "RC0042";
    const ReportDocument report = receiverReport(fixture::receiverImage());
    EXPECT_TRUE(report.landscape);
    EXPECT_EQ(report.pageCount(), 1);
    ASSERT_EQ(report.rows.size(), 16U);
    EXPECT_EQ(report.rows.front().first(), "1");
    EXPECT_EQ(report.rows.back().first(), "16");
    EXPECT_EQ(report.columnHeaders,
              QStringList({text("lbNbr"), text("lbName"), text("lbType"), text("frm_receiver_zone_label"),
                           text("lbWiID"), text("frm_lbRelayAcoustic"), text("frm_lbAlarmType"),
                           text("frm_lbNotificationTime")}));
    EXPECT_EQ(report.deviceName, "Ward 3 receiver");
    EXPECT_EQ(report.serialText, text("frm_seriennr") + " RC0042");
    EXPECT_EQ(report.dateText, text("print1") + " 5/3/2024");
}

TEST(TransmitterReport, DatesHaveNoLeadingZeros) {
    EXPECT_EQ(reportDate(QDate(2024, 3, 5)), "5/3/2024");
    EXPECT_EQ(reportDate(QDate(2025, 12, 31)), "31/12/2025");
}

// A receiver row prints the alarm lines its transmitter uses, however the unused ones are stored.
TEST(TransmitterReport, ReceiverRowsPrintOnlyTheAlarmLinesInUse) {
    fixture::loadEnglish();
    struct Case {
        const char* what;
        std::array<quint8, 12> lines; // relay, alarm type, notification, alarm time; three times
        QStringList relay;
        QStringList alarmType;
        QStringList notification;
    };
    const QString alarm = text("frm_alarm_type_0");
    const QString restore = text("frm_alarm_type_1");
    const QString timed = text("frm_notification_acc_0");
    const QString continuous = text("frm_notification_acc_1");
    // With a space before it; the unit stays with its number.
    const auto seconds = [](int n) { return QString(" (%1\u00a0s.)").arg(n); };
    const Case cases[] = {
        {"one line; unused lines hold leftovers",
         {1, 0, 0, 30, 0, 1, 1, 9, 0, 1, 0, 7},
         {text("frm_relay_acc_1")},
         {alarm},
         {timed + seconds(30)}},
        {"two lines; the third holds leftovers",
         {1, 1, 1, 0, 3, 0, 0, 12, 0, 1, 1, 40},
         {text("frm_relay_acc_1"), text("frm_relay_acc_3")},
         {restore, alarm},
         {continuous, timed + seconds(12)}},
        {"all three lines",
         {2, 0, 0, 0, 3, 1, 1, 0, 1, 0, 0, 5},
         {text("frm_relay_acc_2"), text("frm_relay_acc_3"), text("frm_relay_acc_1")},
         {alarm, restore, alarm},
         {timed, continuous, timed + seconds(5)}},
    };
    for (const Case& c : cases) {
        QByteArray image = fixture::receiverImage();
        fixture::Slot slot;
        slot.wiId = 0xABCDEF;
        slot.lines = c.lines;
        fixture::putSlot(image, 2, slot);
        const QStringList row = receiverReport(image).rows[2];
        EXPECT_EQ(row[relayColumn].split('\n'), c.relay) << c.what;
        EXPECT_EQ(row[alarmTypeColumn].split('\n'), c.alarmType) << c.what;
        EXPECT_EQ(row[notificationColumn].split('\n'), c.notification) << c.what;
        EXPECT_EQ(row[4], "ABCDEF") << "the wireless ID as the rows show it";
    }
}

// What was typed into the rows and not yet copied back (the dialog was never closed) is what the
// report shows, and the records follow.
TEST(TransmitterReport, ShowsTheRowsAsTheyStand) {
    receiverReport(fixture::receiverImage());
    TabRowRec& row = transmittersTab::tabRow(4);
    row.nameController.setText("Bed 4 window");
    row.typeValue = text("frm_pager_menu_line22");
    row.typeController.setText(row.typeValue);
    settingsTab::devNameController().setText("Ward 4");
    const ReportDocument report = screensTransmitterReport(shown(), QDate(2024, 3, 5));
    EXPECT_EQ(report.rows[4][1], "Bed 4 window");
    EXPECT_EQ(report.rows[4][2], text("frm_pager_menu_line22"));
    EXPECT_EQ(report.deviceName, "Ward 4");
    EXPECT_EQ(transmittersTab::currentTransmitters()[4].name, "Bed 4 window");
}

TEST(TransmitterReport, RefusesAKindWithoutTransmitters) {
    screenConnection().currentDeviceType = DeviceType::REPEATER;
    EXPECT_FALSE(hasTransmitterReport(DeviceType::REPEATER));
    EXPECT_THROW(screensTransmitterReport(shown(), QDate(2024, 3, 5)), AppError);
}

// A pager lists its own transmitters (the count its serial number gives) on portrait pages,
// without the receiver columns, even when records beyond them hold a receiver's transmitters.
TEST(TransmitterReport, PagerListsItsOwnTransmitters) {
    const struct {
        const char* serial;
        size_t rows;
        int pages;
    } cases[] = {
        {"PG16A500123", 16, 1}, {"PG32A500123", 32, 1}, {"PG64A500123", 64, 2}, {"PG28A500123", 128, 4}};
    for (const auto& c : cases) {
        fixture::loadEnglish();
        fixture::decodeReceiver(fixture::receiverImage());
        fixture::decodePager(fixture::pagerImage(), c.serial);
        const ReportDocument report = screensTransmitterReport(shown(), QDate(2024, 3, 5));
        EXPECT_FALSE(report.landscape);
        EXPECT_EQ(report.rows.size(), c.rows) << c.serial;
        EXPECT_EQ(report.pageCount(), c.pages) << c.serial;
        EXPECT_EQ(report.columnHeaders,
                  QStringList({text("lbNbr"), text("lbName"), text("lbType"), text("lbWiID")}));
        EXPECT_EQ(report.rows.back().first(), QString::number(c.rows));
        EXPECT_EQ(report.rows.front().size(), 4);
    }
}

// A free slot prints as its number only: the defaults a free slot stores (type, relay, alarm
// type) would read as an installed transmitter.
TEST(TransmitterReport, FreeSlotsPrintTheirNumberAndEmptyCells) {
    QByteArray image = fixture::receiverImage();
    fixture::Slot free;
    free.name = "";
    free.wiId = 0;
    fixture::putSlot(image, 6, free);
    fixture::Slot named = free;
    named.name = "Spare pendant";
    fixture::putSlot(image, 7, named);
    const ReportDocument report = receiverReport(image);
    EXPECT_EQ(report.rows[6], QStringList({"7", "", "", "", "", "", "", ""}));
    EXPECT_EQ(report.rows[7][1].trimmed(), "Spare pendant") << "a named slot is listed as it is";
    EXPECT_FALSE(report.rows[7][2].isEmpty());
}
