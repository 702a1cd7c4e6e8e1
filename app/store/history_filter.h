#pragma once

#include "store/history_event.h"

#include <QDate>
#include <QString>

// Kinds of event a filter may ask for; none set: every kind.
enum EventKind : unsigned {
    alarmEvents = 1,
    restoreEvents = 2,
    lowBatteryEvents = 4, // the low-battery flag, and the pager's own battery events
    pagerEvents = 8,      // the pager's own events (battery, power, supervision)
};

struct HistoryFilter {
    int transmitter = -1; // 0-based; -1: every transmitter
    unsigned kinds = 0;   // EventKind bits; 0: every kind
    QDate from;           // inclusive; null: open
    QDate to;             // inclusive; null: open
    QString text;         // found, case aside, in the time, the name or the event's shown text

    bool operator==(const HistoryFilter& other) const;
};

// What the free text is looked for in: the event's time as shown, its name and its text as the
// screens show it, case-folded. Made once per event, so a filter change only compares.
QString searchText(const HistoryEvent& event, const QString& shownText);

// Whether the event passes; searchable is the event's searchText.
bool passes(const HistoryEvent& event, const HistoryFilter& filter, const QString& searchable);

// The characters of a transmitter's name that the logbook and the history keep.
inline constexpr int logbookNameCharacters = 16;

// The 0-based number of the transmitter a command line names: its 1-based number, or its name
// (case aside; the whole name or its first logbookNameCharacters) among the events' names, the
// latest name winning; -1 when none fits.
int transmitterNamed(const QString& nameOrNumber, const std::vector<HistoryEvent>& events);
