#pragma once

#include "store/history_event.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct LogbookEntry;

// The pager's logbook as events of the history store (store/history_store.h). UI thread.
namespace logbookHistory {

// The image's logbook entries (rawLogbook) as events: time, transmitter and its name at this
// read (numbers at or above transmitterCount are the pager's own or unknown: no name), flags.
std::vector<HistoryEvent> eventsOfImage(const QByteArray& image, int transmitterCount);

// Lines of a log file written by this program as events without stored bytes: the time, the
// name, alarm or restore and low battery as far as the current language's texts tell them, the
// transmitter number where a name of `names` (index = number) is the line's. Equal lines are one
// event; a line that is no whole event (no date and time, fewer than five fields) is none.
std::vector<HistoryEvent> eventsOfLogLines(const QStringList& lines, const QStringList& names);

// The transmitter names of a pager image, index = number, as the logbook names them.
QStringList transmitterNames(const QByteArray& image, int transmitterCount);

// The latest name of each transmitter number that stored events read from a pager know,
// index = number (as transmitterNames gives them for an image).
QStringList knownNames(const std::vector<HistoryEvent>& events);

// The events takeLogFileOnce would take from the pager's log file, read but not stored.
std::vector<HistoryEvent> logFileEvents(const QString& serialNumber, const QStringList& names,
                                        const QStringList& held = {});

// Takes the pager's old log file into the history once (the first time its history is used and
// a log file is there),
// but for the lines in `held`: the lines of events the pager holds now, which the history stores
// from their bytes. StoreError when the database cannot be written.
void takeLogFileOnce(const QString& serialNumber, const QStringList& names, const QStringList& held = {});

// After a read from the device, under the log file's lock (recordLogbook's HistoryKeeper): the
// log file taken over once, then these entries stored, named as the image names its
// transmitters; `told` as for HistoryKeeper. A read's open historyStore::Batch is committed with
// them. StoreError when the database cannot be written (the caller reports it; the record keeps
// the entries for the next read).
void storeEntries(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                  const std::vector<LogbookEntry>& entries, bool told);

// After a read from the device: the log file taken over once, then every event of the image the
// history does not hold yet stored. How many events were added. StoreError when the database
// cannot be written (the read reports it and goes on).
int recordHistory(const QByteArray& image, const QString& serialNumber, int transmitterCount);

} // namespace logbookHistory
