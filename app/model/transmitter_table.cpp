/*
 * Moves transmitter data between the records of currentTransmitters() and the rows on the
 * transmitters page. dataToScreen fills the rows from the records, and recordsFromRows and
 * screenToData read the rows back. rowDecimal and rowWirelessId parse typed numbers and throw
 * errors that name the row as shown. A stale flag lets ensureRowsFilled refill the rows only when
 * needed: markRowsStale sets it after a decoding, and dataToScreen clears it.
 */
#include "model/transmitter_table.h"

#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"
#include "model/input_messages.h"
#include "model/number_text.h"
#include "model/row_filling.h"
#include "model/transmitter.h"

namespace {

bool _rowsStale = false;

// The record comes in by value and keeps every field the row does not hold. An empty RSSI or alarm
// time also keeps its old value.
Transmitter recordFromRow(TabRowRec& row, Transmitter record) {
    using namespace transmittersTab;
    record.name = row.nameController.text();
    record.wiId = row.wiIdController.text();
    if (const auto rssi = rowDecimal(row, row.rssiController, I18Manager::getString("lbRssi"), byteRange)) {
        record.rssi = static_cast<int>(*rssi);
    }
    record.type = numberOfChoice(typeValItems, row.typeValue);
    record.zone = numberOfChoice(zoneValItems, row.zoneValue);
    for (int line = 0; line < alarmLineCount; ++line) {
        // transmitterLine returns a const object whose fields can still be assigned, so the stores
        // below write into record through it.
        const TransmitterLine to = transmitterLine(record, line);
        const RowLine from = rowLine(row, line);
        // The relay is stored one above its choice number, so choice number 2 is stored as relay
        // 3.
        to.relay = numberOfChoice(relayValItems, from.relayValue) + 1;
        to.alarmType = numberOfChoice(alarmTypeValItems, from.alarmTypeValue);
        to.notification = numberOfChoice(notificationValItems, from.notificationValue);
        if (const auto time = rowDecimal(row, from.alarmTimeController,
                                         inputMessages::alarmTimeField(line + 1), byteRange)) {
            to.alarmTime = static_cast<int>(*time);
        }
    }
    record.extraLines = row.extraLines;
    record.lowBattery = row.lowBattery ? 1 : 0;
    return record;
}

} // namespace

QString rowFieldName(const TabRowRec& row, const QString& field) {
    return inputMessages::transmitterField(row.index + 1, field);
}

// For example, "FFFFFF" gives 16777215, the top of wirelessIdRange, while "1000000" is past the
// range and fails in requireInRange.
std::optional<quint32> rowWirelessId(const TabRowRec& row) {
    const QString typed = row.wiIdController.text();
    if (typed.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString named = rowFieldName(row, I18Manager::getString("lbWiID"));
    const auto wiId = parseHexadecimal(typed);
    if (!wiId) {
        throw InputError(inputMessages::notHexadecimal(named, typed));
    }
    return static_cast<quint32>(requireInRange(named, *wiId, wirelessIdRange));
}

std::optional<qint64> rowDecimal(const TabRowRec& row, const TextController& field, const QString& fieldName,
                                 NumberRange range) {
    // Only whitespace counts as empty. A value is then required to be in range, so "300" fails
    // against byteRange.
    if (field.text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString named = rowFieldName(row, fieldName);
    const auto value = parseDecimal(field.text());
    if (!value) {
        throw InputError(inputMessages::notWholeNumber(named, field.text()));
    }
    return requireInRange(named, *value, range);
}

void dataToScreen() {
    const TransmitterList& records = transmittersTab::currentTransmitters();
    for (int i = 0; i < transmittersTab::rowCount; ++i) {
        // Every row gets the LEARN state, whatever state it showed before.
        setTransmitterBoxData(records[static_cast<size_t>(i)], i, BntLearnEnum::LEARN);
    }
    _rowsStale = false;
}

TransmitterList recordsFromRows() {
    const TransmitterList& records = transmittersTab::currentTransmitters();
    TransmitterList updated;
    updated.reserve(records.size());
    // Each row is read into a copy of its current record. A row that fails throws before anything
    // is returned.
    for (int i = 0; i < transmittersTab::rowCount; ++i) {
        updated.push_back(recordFromRow(transmittersTab::tabRow(i), records[static_cast<size_t>(i)]));
    }
    return updated;
}

void screenToData() {
    transmittersTab::currentTransmitters() = recordsFromRows();
}

void readTransmitterDataFromDisplayAndSetArray() {
    TransmitterList& records = transmittersTab::currentTransmitters();
    for (int i = 0; i < transmittersTab::rowCount; ++i) {
        // Only the wireless ID is copied, as upper-cased text, without parsing it as hexadecimal.
        records[static_cast<size_t>(i)].wiId = transmittersTab::tabRow(i).wiIdController.text().toUpper();
    }
}

void markRowsStale() {
    _rowsStale = true;
}

// Rows that are not stale are left as they are, so text typed into them is not overwritten.
void ensureRowsFilled() {
    if (_rowsStale) {
        dataToScreen();
    }
}
