/*
 * Fills the transmitter table with 16 sample records, first for a receiver and then for a pager,
 * and for each window size saves the transmitters tab and the transmitter dialog opened on the
 * first row. fillRecords sets the connection's device type and code, resets each record and gives
 * it values derived from its index, then marks the rows stale. A dialog that does not open makes
 * the result false and skips its picture, while the loop goes on. The tab strip is set back to
 * index 0 at the end.
 */
#include "transmitter_screens.h"

#include "shots.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "ui/main_window.h"
#include "ui/transmitter_dialog.h"

#include <QApplication>
#include <QTabBar>
#include <cstdio>

namespace {

// Names with types that fit them (the numbers of the choice list); every fifth slot is free.
struct Sample {
    const char* name;
    int type;
};
const Sample samples[] = {
    {"Room 12 bed", 14},  {"Room 14 pull cord", 3}, {"Night nurse", 2},   {"Entrance door", 5},
    {"Bathroom 2", 3},    {"Room 15 pendant", 0},   {"Room 16 wrist", 1}, {"Day room call", 4},
    {"Kitchen smoke", 7}, {"Corridor west", 6},     {"Corridor east", 6}, {"Garden door", 5},
    {"Laundry water", 8}, {"Office call", 4},       {"Staff room", 4},    {"Lift pull cord", 3}};

// Records that show every part: IDs, types, zones, a low battery, three alarm lines.
void fillRecords(DeviceType type) {
    screenConnection().currentDeviceType = type;
    // The code follows the type: 1 for the pager, 9 for any other type.
    screenConnection().deviceCode = type == DeviceType::PAGER ? 1 : 9;
    transmittersTab::setNumberOfTransmitters(16);
    TransmitterList& records = transmittersTab::currentTransmitters();
    // The count 16 must match both the table size set above and the number of samples.
    for (int i = 0; i < 16; ++i) {
        Transmitter& record = records[static_cast<size_t>(i)];
        // Resetting first keeps fields not set below from carrying values over from the previous
        // device type's fill.
        record = Transmitter{};
        record.name = QString::fromLatin1(samples[i].name);
        // Slots 4, 9 and 14 get "0"; the others get a lowercase hex ID, e.g. i=0 gives "1a2b30"
        // and i=1 gives 0x1A2B30+7919, "1a4a1f".
        record.wiId = i % 5 == 4 ? QStringLiteral("0") : QString::number(0x1A2B30 + i * 7919, 16);
        record.type = samples[i].type;
        // Zones cycle 0,1,2, relay1 cycles 1,2,3, alarmType1 alternates, and notification1 is 1
        // only for i=3, 7, 11 and 15.
        record.zone = i % 3;
        record.relay1 = 1 + i % 3;
        record.alarmType1 = i % 2;
        record.notification1 = i % 4 == 3 ? 1 : 0;
        record.alarmTime1 = 30;
        record.relay2 = 2;
        record.relay3 = 3;
        // Only the first record has extra lines and only the second a low battery.
        record.extraLines = i == 0 ? 2 : 0;
        record.lowBattery = i == 1 ? 1 : 0;
    }
    // Called once after the whole table holds the new values.
    markRowsStale();
}

// The dialog is looked up by its object name after settling and can be null when it did not open.
QWidget* openTransmitterDialog(MainWindow& window) {
    showTransmitterDialog(1, transmittersTab::tabRow(0), &window);
    settle();
    return openDialog(QStringLiteral("transmitterDialog"));
}

} // namespace

bool saveTransmitterScreens(MainWindow& window, const QDir& folder, const QString& prefix) {
    bool ok = true;
    for (const DeviceType type : {DeviceType::RECEIVER_NEXT_GEN, DeviceType::PAGER}) {
        fillRecords(type);
        const QString kind = type == DeviceType::PAGER ? QStringLiteral("pager") : QStringLiteral("receiver");
        for (const QSize size : windowSizes()) {
            window.resize(size);
            window.build();
            window.tabStrip()->setCurrentIndex(1);
            settle();
            window.build(); // the page knows its size once it is laid out
            // For a prefix "shot", the pager at 1920x1080 gives
            // "shot_pager_1920x1080_transmitters".
            const QString name =
                QStringLiteral("%1_%2_%3x%4").arg(prefix, kind).arg(size.width()).arg(size.height());
            ok &= save(&window, folder, name + "_transmitters");
            QWidget* dialog = openTransmitterDialog(window);
            if (dialog == nullptr) {
                std::fprintf(stderr, "vexo_screenshots: the transmitter dialog did not open\n");
                ok = false;
                // Skips the save and the reject for this size only.
                continue;
            }
            ok &= save(dialog, folder, name + "_transmitter_dialog");
            static_cast<QDialog*>(dialog)->reject();
            settle();
        }
    }
    window.tabStrip()->setCurrentIndex(0);
    return ok;
}
