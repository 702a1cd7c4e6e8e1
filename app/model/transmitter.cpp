/*
 * Holds the two transmitter lists and picks which one is current, compares records field by field,
 * and strips name padding. currentTransmitters() returns the editor's own list until
 * useDecodedTransmitters() runs. From then on it returns listTransmitters(), since nothing here
 * clears the flag.
 */
#include "model/transmitter.h"

#include "core/console.h"

#include <tuple>

namespace {

auto fieldsOf(const Transmitter& t) {
    // std::tie builds a tuple of references, so == compares all 19 fields in this order, name
    // included with its padding.
    return std::tie(t.wiId, t.rssi, t.type, t.zone, t.lowBattery, t.relay1, t.relay2, t.relay3, t.alarmType1,
                    t.alarmType2, t.alarmType3, t.notification1, t.notification2, t.notification3,
                    t.alarmTime1, t.alarmTime2, t.alarmTime3, t.extraLines, t.name);
}

// Both lists start as 128 default records.
TransmitterList _listTransmitters(transmitterListSize);
TransmitterList _ownTransmitters(transmitterListSize);
bool _currentIsDecoded = false;

} // namespace

bool Transmitter::operator==(const Transmitter& other) const {
    return fieldsOf(*this) == fieldsOf(other);
}

TransmitterLine transmitterLine(Transmitter& record, int line) {
    switch (line) {
    case 0:
        return {record.relay1, record.alarmType1, record.notification1, record.alarmTime1};
    case 1:
        return {record.relay2, record.alarmType2, record.notification2, record.alarmTime2};
    // Any line other than 0 or 1 gives the third line's fields.
    default:
        return {record.relay3, record.alarmType3, record.notification3, record.alarmTime3};
    }
}

namespace transmitterRecords {
int pagerTransmitterCount = 16;

TransmitterList& listTransmitters() {
    return _listTransmitters;
}
} // namespace transmitterRecords

namespace transmittersTab {

int transmitterCount = 16;

TransmitterList& currentTransmitters() {
    return _currentIsDecoded ? _listTransmitters : _ownTransmitters;
}

void useDecodedTransmitters() {
    _currentIsDecoded = true;
}

void setNumberOfTransmitters(int count) {
    transmitterCount = count;
    console::printLine(QString("Set number of transmitters: %1").arg(count));
}

} // namespace transmittersTab

QString withoutPadding(QString name) {
    // Only trailing spaces are removed; leading spaces and other whitespace stay.
    while (name.endsWith(' ')) {
        name.chop(1);
    }
    return name;
}
