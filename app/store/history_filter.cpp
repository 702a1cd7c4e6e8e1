#include "store/history_filter.h"

bool HistoryFilter::operator==(const HistoryFilter& other) const {
    return transmitter == other.transmitter && kinds == other.kinds && from == other.from && to == other.to &&
           text == other.text;
}

namespace {

bool ofKind(const HistoryEvent& event, unsigned kinds) {
    if (kinds == 0) {
        return true;
    }
    const bool transmitter = event.fromTransmitter();
    return ((kinds & alarmEvents) != 0 && transmitter && event.alarm == true) ||
           ((kinds & restoreEvents) != 0 && transmitter && event.alarm == false) ||
           ((kinds & lowBatteryEvents) != 0 && (event.lowBattery || event.code == 9 || event.code == 10)) ||
           ((kinds & pagerEvents) != 0 && !transmitter);
}

} // namespace

QString searchText(const HistoryEvent& event, const QString& shownText) {
    return (QString(event.occurred).replace('T', ' ') + '\n' + event.name + '\n' + shownText).toCaseFolded();
}

bool passes(const HistoryEvent& event, const HistoryFilter& filter, const QString& searchable) {
    if (filter.transmitter >= 0 && event.transmitter != filter.transmitter) {
        return false;
    }
    if (!ofKind(event, filter.kinds)) {
        return false;
    }
    // The stored time's date as text sorts like the date ("YYYY-MM-DD"); an event of no known
    // time is in no period.
    const QString day = event.occurred.left(10);
    if ((filter.from.isValid() || filter.to.isValid()) && day.isEmpty()) {
        return false;
    }
    if (filter.from.isValid() && day < filter.from.toString(Qt::ISODate)) {
        return false;
    }
    if (filter.to.isValid() && day > filter.to.toString(Qt::ISODate)) {
        return false;
    }
    if (filter.text.isEmpty()) {
        return true;
    }
    return searchable.contains(filter.text.toCaseFolded());
}

int transmitterNamed(const QString& nameOrNumber, const std::vector<HistoryEvent>& events) {
    bool isNumber = false;
    const int number = nameOrNumber.trimmed().toInt(&isNumber);
    if (isNumber) {
        return number >= 1 ? number - 1 : -1;
    }
    // The history keeps the name as the logbook shows it, its first 16 characters; the whole
    // name as the device holds it (and the screens show it) finds it too.
    const QString whole = nameOrNumber.trimmed();
    const QString shown = whole.left(logbookNameCharacters).trimmed();
    int found = -1;
    for (const HistoryEvent& event : events) {
        if (event.fromTransmitter() && (event.name.compare(whole, Qt::CaseInsensitive) == 0 ||
                                        event.name.compare(shown, Qt::CaseInsensitive) == 0)) {
            found = event.transmitter;
        }
    }
    return found;
}
