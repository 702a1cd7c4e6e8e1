// A receiver slot whose alarm lines are stored with a gap (line 2 unused between lines 1 and 3)
// is shown, printed and exported with line 3 as line 3, and saved back as it was stored.

#include "device/screen_connection.h"
#include "image/receiver_codec.h"
#include "link/connection.h"
#include "model/alarm_rules.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_csv.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"
#include "report/transmitter_report.h"

#include <gtest/gtest.h>

namespace {

// The device on the screens, as the window and vexo-cli name it.
ListedDevice shown() {
    // Builds the description from the type and serial the connection holds after SetUp's decoding.
    return screensDevice(screenConnection().currentDeviceType, screenConnection().serialNumber);
}

constexpr int slot = 4;
// Byte offset of slot 4. Its three alarm lines take the twelve bytes from s + 26.
constexpr int s = slot * fixture::slotSize;

// Line 1: relay 1, continuous; line 2: not in use; line 3: relay 3 (the buzzer), 15 s.
QByteArray gapImage() {
    QByteArray image = fixture::receiverImage();
    fixture::Slot stored;
    stored.name = "Bed 5";
    stored.wiId = 0x00ABCD;
    stored.lines = {1, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 15};
    fixture::putSlot(image, slot, stored);
    return image;
}

QStringList linesOf(const QString& cell) {
    // Report and CSV cells hold one text line per alarm line, so splitting on newline gives a list
    // indexed by line.
    return cell.split('\n');
}

class ReceiverAlarmGap : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::loadEnglish();
        // Device code 9, which the decode test shows gives rows three relay entries.
        fixture::decodeReceiver(gapImage(), 9);
    }
    TabRowRec& row() { return transmittersTab::tabRow(slot); }
};

} // namespace

TEST_F(ReceiverAlarmGap, RecordAndRowKeepLineThreeAsLineThree) {
    const Transmitter& record = transmittersTab::currentTransmitters()[slot];
    EXPECT_EQ(record.relay1, 1);
    EXPECT_EQ(record.relay2, 0) << "line 2 is not in use";
    EXPECT_EQ(record.relay3, 3);
    EXPECT_EQ(record.extraLines, 2) << "the lines reach up to line 3";
    EXPECT_EQ(record.alarmTime3, 15);
    EXPECT_EQ(row().relayController1.text(), fixture::text("frm_relay_acc_1"));
    EXPECT_EQ(row().relayController2.text(), QString()) << "an unused line shows no relay";
    EXPECT_EQ(row().relayController3.text(), fixture::text("frm_relay_acc_3"));
    EXPECT_EQ(row().alarmTimeController3.text(), "15");
    EXPECT_TRUE(lineInUse(row(), 0));
    EXPECT_FALSE(lineInUse(row(), 1));
    EXPECT_TRUE(lineInUse(row(), 2));
    EXPECT_FALSE(hasDuplicateTransmiterItems(row()));
}

TEST_F(ReceiverAlarmGap, ReportAndCsvShowLineThreeInItsPlace) {
    const ReportDocument report = screensTransmitterReport(shown(), QDate(2024, 5, 1));
    const QStringList cells = report.rows.at(slot);
    // Columns are found by their translated header. The notification column is expected two
    // columns right of the relay column.
    const int relayColumn = report.columnHeaders.indexOf(fixture::text("frm_lbRelayAcoustic"));
    ASSERT_GE(relayColumn, 0);
    EXPECT_EQ(linesOf(cells.at(relayColumn)),
              QStringList({fixture::text("frm_relay_acc_1"), QString(), fixture::text("frm_relay_acc_3")}));
    const QStringList notifications = linesOf(cells.at(relayColumn + 2));
    ASSERT_EQ(notifications.size(), 3);
    // The time is shown with a non-breaking space before the unit.
    EXPECT_TRUE(notifications.at(2).endsWith(" (15\u00a0s.)")) << notifications.at(2).toStdString();

    const QStringList csvLines = QString::fromUtf8(exportTransmitterCsv(shown())).split('\n');
    // The CSV's first line comes before the slots, so slot 4 is at index 5.
    const QString slotLine = csvLines.at(slot + 1);
    EXPECT_TRUE(slotLine.contains(fixture::text("frm_relay_acc_3"))) << slotLine.toStdString();
    // Read back, the file keeps line 3 as line 3 and line 2 unused.
    const std::vector<ImportedTransmitter> imported =
        readTransmitterCsv(shown(), exportTransmitterCsv(shown()));
    const Transmitter& back = imported.at(slot).record;
    EXPECT_EQ(back.relay2, 0);
    EXPECT_EQ(back.relay3, 3);
    EXPECT_EQ(back.extraLines, 2);
}

TEST_F(ReceiverAlarmGap, ASaveWithoutEditKeepsTheSlotAndAnEditOfLineThreeNeverMovesIt) {
    // The stored bytes are checked against the literal first, so a change in the fixture shows up
    // here rather than in the encode check.
    const QByteArray stored = gapImage().mid(s + 26, 12);
    ASSERT_EQ(stored.toHex(), QByteArray("01000000000000000301000f"));
    EXPECT_EQ(encodeReceiverImage(screenConnection().programData).mid(s + 26, 12).toHex(),
              QByteArray("01000000000000000301000f"));

    row().alarmTimeController3.setText("20");
    const QByteArray edited = encodeReceiverImage(screenConnection().programData);
    EXPECT_EQ(edited.mid(s + 26, 12).toHex(), QByteArray("010000000000000003010014"));
}

TEST_F(ReceiverAlarmGap, DeletingTheMiddleLineKeepsTheLastInPlace) {
    // Lines 1, 2 and 3 all in use; the technician deletes line 2.
    row().relayValue2 = fixture::text("frm_relay_acc_2");
    row().relayController2.setText(row().relayValue2);
    ASSERT_TRUE(lineInUse(row(), 1));
    removeAlarmLine(row(), 1);
    EXPECT_EQ(row().extraLines, 2);
    EXPECT_FALSE(lineInUse(row(), 1));
    EXPECT_EQ(encodeReceiverImage(screenConnection().programData).mid(s + 26, 12).toHex(),
              QByteArray("01000000000000000301000f"));
    // Deleting line 3 then leaves line 1 alone.
    removeAlarmLine(row(), 2);
    EXPECT_EQ(row().extraLines, 0);
    EXPECT_EQ(encodeReceiverImage(screenConnection().programData).mid(s + 26, 12).toHex(),
              QByteArray("01000000000000000001000f"));
}
