#pragma once

#include "store/history_event.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The history's events as texts in the current language: the rows the history's table, its CSV
// file and its PDF report show. No widget. UI thread.

// The highest event code of a transmitter event; a higher one is none the program knows.
inline constexpr int lastTransmitterEventCode = 14;

// An entry whose bytes name no real time (an erased one, month 13): kept with its bytes, no time.
bool isUnreadable(const HistoryEvent& event);

// The event's text in the current language, without time and name: the transmitter type or the
// pager's event, then alarm or restore, then low battery. A log-file line gives its own fields.
QString historyEventText(const HistoryEvent& event);

// The columns of a shown event: its time "YYYY-MM-DD HH:MM:SS", the 1-based transmitter number
// (empty for the pager's own events), the name, the event's text (historyEventText).
QStringList historyRow(const HistoryEvent& event);
// The column headers of historyRow.
QStringList historyHeaders();

// The events as CSV (core/csv_text.h), a header line first; a cell a spreadsheet would run as a
// formula is written behind an apostrophe (csvTextCell).
QByteArray historyCsv(const std::vector<const HistoryEvent*>& events);

// "1:05:00"-style text of a number of seconds (hours only when there are some); "–" for none.
QString durationText(std::optional<double> seconds);
