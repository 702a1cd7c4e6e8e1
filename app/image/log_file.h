#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct LogbookEntry;

// The log file of a pager: UTF-8 lines, each ending in a line feed, in the program folder.
// UI thread.

// "<serial>.log" from the trimmed serial number with every character but letters, digits, '-'
// and '_' replaced by '_'; "pager.log" when that leaves nothing. Never names a path.
QString logFileName(const QString& serialNumber);
// The file's full path in the program folder; empty when there is no documents folder.
QString logFilePath(const QString& fileName);

// Appends each line and a line feed, creating the folder and the file when missing (an empty
// list still creates the file), under the file's lock (core/file_lock.h); only the file's last
// byte is read. Every write, the flush to disk and the close are checked: false, after a console
// line, when any of them failed or the lock could not be taken; the file is then cut back to the
// length it had.
bool appendLogFile(const QStringList& lines, const QString& fileName);

// Reads the file's newest lines (at most 10,000 of its last 4 MiB; earlier lines are only counted,
// in bounded memory, for the line numbers) into logbookCells::cells, five cells per line: "OK",
// or "NOK" after "Couldn't read file" with the cells as they were. A missing file gives five
// empty cells.
QString displayLog(const QString& fileName);

// The cells of the file's text (empty lines skipped), the first line numbered firstNumber.
QStringList cellsOfLogText(const QString& text, qint64 firstNumber = 1);

// Stores logbook entries in the history (device/logbook_history.h) while a read holds the log file's
// lock: `entries` are the events the history may lack, oldest first; `told` is true when a
// record told them apart as new (so an entry equal to a stored one is another event), false when
// nothing did (the history keeps each entry once). True when they were stored; false keeps them
// in the record for the next read.
using HistoryKeeper = std::function<bool(const std::vector<LogbookEntry>& entries, bool told)>;

// Records a pager's logbook as just read from the device with this serial number: the lines of
// its new entries (newEntries against the record of logbook_record.h) in the current language
// are appended to the serial number's log file, then keepHistory (when given) is handed those
// entries and the ones the history could not store at earlier reads, then the record is
// replaced, then the cells are reloaded from the file. All of it happens under the log file's
// lock, so programs reading the same pager at once log and store each entry once; of the log
// file only its end is read. Without a record (the first read, or a log file of an earlier
// version of the program) or without log lines, every entry is new, except that lines equal to
// the file's last lines are not written twice. An append that fails leaves the log file and the
// record as they were, and the history is handed nothing: the next read finds the same entries
// new. Records nothing while no language is loaded (the lines would have no texts); the next
// read records those entries. Only a read from the device calls this: an image from a file
// never adds to a log file. False when the lines could not be appended to the log file (its
// reason on the console).
bool recordLogbook(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                   const HistoryKeeper& keepHistory = nullptr);
