/*
 * Runs the learn state machine of the transmitter tab's rows. A press changes the row's learn
 * state and asks `learnSenders` for the learn or stop command. A learn answer or a refusal writes
 * the row, and sometimes its record, then settles the state and asks for a window refresh. `index`
 * is 0-based for rows and records.
 */
#include "model/learn_button.h"

#include "core/console.h"
#include "core/window_refresh.h"
#include "model/learn_senders.h"
#include "model/row_filling.h"
#include "model/transmitter.h"

bool pressLearnButton(int index, LearnButtonPlace place) {
    TabRowRec& row = transmittersTab::tabRow(index);
    const bool inDialog = place == LearnButtonPlace::dialog;
    switch (row.learnState) {
    case BntLearnEnum::LEARN:
        console::printLine("BntLearnEnum: LEARN");
        // The state changes to WAIT before the command goes out, so a second press sends the stop.
        setLearnState(row, BntLearnEnum::WAIT);
        if (inDialog) {
            row.learnFromDialog = true;
        }
        // The device counts rows from 1.
        learnSenders::sendLearnCommand(index + 1);
        return false;
    case BntLearnEnum::WAIT:
        console::printLine("BntLearnEnum: WAIT");
        setLearnState(row, BntLearnEnum::LEARN);
        learnSenders::sendCommand(learnSenders::learnStopCode);
        if (inDialog) {
            row.learnFromDialog = false;
        }
        return false;
    case BntLearnEnum::EREASE:
        if (inDialog) {
            row.learnFromDialog = false;
        }
        console::printLine("BntLearnEnum: EREASE");
        row.wiIdController.setText("0");
        setLearnState(row, BntLearnEnum::LEARN);
        return false;
    case BntLearnEnum::FINISH:
        // On the tab's box, FINISH ignores the press and stays FINISH.
        if (!inDialog) {
            return false;
        }
        row.learnFromDialog = false;
        // The dialog's acknowledgement moves the row to EREASE and tells the caller to close the
        // dialog.
        setLearnState(row, BntLearnEnum::EREASE);
        return true;
    }
    return false;
}

void setTransmitterWiId(int index, const QString& wiId, int rssi, BntLearnEnum requested) {
    // `at` throws `std::out_of_range` for an index outside the records.
    Transmitter& record = transmittersTab::currentTransmitters().at(static_cast<size_t>(index));
    record.wiId = wiId;
    record.rssi = rssi;
    TabRowRec& row = transmittersTab::tabRow(index);
    // The row shows the ID in upper case; the record keeps it as given.
    row.wiIdController.setText(wiId.toUpper());
    row.rssiController.setText(QString::number(rssi));
    settleLearnState(row, requested);
    windowRefresh::request();
}

void refuseLearntId(int index) {
    TabRowRec& row = transmittersTab::tabRow(index);
    row.learnFromDialog = false;
    setLearnState(row, BntLearnEnum::LEARN);
    windowRefresh::request();
}

void setLearnButtonState(int n) {
    // Only `n > 0` touches a row; the window refresh is requested either way.
    if (n > 0) {
        TabRowRec& row = transmittersTab::tabRow(n);
        row.wiIdController.setText(
            transmittersTab::currentTransmitters().at(static_cast<size_t>(n)).wiId.toUpper());
        settleLearnState(row, BntLearnEnum::LEARN);
    }
    windowRefresh::request();
}
