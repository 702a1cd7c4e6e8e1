/*
 * Applies edits to every editor row at once. It resets rows to defaults, switches the wireless-ID
 * and RSSI fields between read-only and editable, and copies the records' wireless IDs back into
 * the rows. Rows come from transmittersTab::tabRecords(), and each choice is reset to the first
 * key of its choice map. Learn states always go through setLearnState, so the state and its button
 * caption change together.
 */
#include "model/row_editing.h"

#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"
#include "model/row_filling.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

namespace {

// An empty map gives an empty text, so front() is never called on an empty map.
QString firstKey(const TextToNumberMap& map) {
    return map.empty() ? QString() : map.front().first;
}

void setFirst(QString& value, TextController& shown, const TextToNumberMap& map) {
    value = firstKey(map);
    shown.setText(value);
}

// Whitespace around the ID is ignored. For example, " 0 " and "" are free slots, while "00" is
// not.
bool freeSlot(const QString& wiId) {
    const QString trimmed = wiId.trimmed();
    return trimmed.isEmpty() || trimmed == "0";
}

} // namespace

void clearAllRows() {
    using namespace transmittersTab;
    const QString defaultName = I18Manager::getString("txtDefaultInputName");
    for (auto& row : tabRecords()) {
        // Rows are numbered from 1, so row index 0 gets the default name followed by " 1".
        row->nameController.setText(QString("%1 %2").arg(defaultName).arg(row->index + 1));
        row->wiIdController.setText("0");
        setFirst(row->typeValue, row->typeController, typeValItems);
        setFirst(row->zoneValue, row->zoneController, zoneValItems);
        for (int line = 0; line < alarmLineCount; ++line) {
            // RowLine holds references to the row's own fields, so setFirst writes into the row
            // even though `values` is const.
            const RowLine values = rowLine(*row, line);
            setFirst(values.relayValue, values.relayController, relayValItems);
            setFirst(values.alarmTypeValue, values.alarmTypeController, alarmTypeValItems);
            setFirst(values.notificationValue, values.notificationController, notificationValItems);
        }
        setLearnState(*row, BntLearnEnum::LEARN);
        row->extraLines = 0;
    }
}

void setRowsEditable(bool editable) {
    for (auto& row : transmittersTab::tabRecords()) {
        row->wiIdEnabled = editable;
        row->rssiEnabled = editable;
    }
}

void takeOverTypedWiIds() {
    // The displayed rows are written into the current records first; the loop below then reads
    // those records back.
    readTransmitterDataFromDisplayAndSetArray();
    const TransmitterList& records = transmittersTab::currentTransmitters();
    for (auto& row : transmittersTab::tabRecords()) {
        // Both record lists are created with 128 entries, the same number as there are rows, so
        // every row index is a valid record index.
        const QString& wiId = records[static_cast<size_t>(row->index)].wiId;
        row->wiIdController.setText(wiId);
        // Only LEARN and EREASE rows are re-settled, so a row in WAIT or FINISH keeps its state.
        // For example, ID "1A2B" gives EREASE and ID "0" gives LEARN.
        if (row->learnState == BntLearnEnum::LEARN || row->learnState == BntLearnEnum::EREASE) {
            setLearnState(*row, freeSlot(wiId) ? BntLearnEnum::LEARN : BntLearnEnum::EREASE);
        }
    }
}
