#pragma once

#include "image/logbook.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The raw logbook a pager's log file was last brought up to date with, kept next to the log file
// as "<serial>.logbook", so that the next read appends exactly the entries that are new
// (newEntries) whatever language or transmitter names its lines are written in. The record also
// keeps the events the history could not store yet (each with its position at the read that
// found it), so the next read that can store them does, even after the pager's logbook moved on.
// The file: "VXLB", format byte 1, the count (two bytes, big-endian), then the eight bytes of
// entries 0..n-1 (n at most the count and at most a thousand). With events waiting for the
// history it is format 2: "VXLB", 2, the count, n (two bytes), the n entries, the number of
// waiting events u (two bytes, at most unstoredLimit), then each as its position (two bytes) and
// its eight bytes. UI thread.
namespace logbookRecord {

// The most events a record keeps for the history; beyond that the oldest are given up.
inline constexpr int unstoredLimit = 10000;

struct Record : RawLogbook {
    std::vector<LogbookEntry> unstored; // oldest first
};
bool operator==(const Record& a, const Record& b);

// The file's bytes for a record (format 1 when no event waits for the history).
QByteArray encode(const Record& record);
// The record of the file's bytes; nothing when they are not such a file.
std::optional<Record> decode(const QByteArray& bytes);

// "<serial>.logbook", the serial number made safe as for the log file.
QString fileName(const QString& serialNumber);

// The pager's record; nothing when it is missing, larger than a record can be (such a file is not
// read), or cannot be read or used.
std::optional<Record> load(const QString& serialNumber);
// Replaces the pager's record through a temporary file that takes its place only when every byte
// is on disk. FileError when that failed (the old record is then whole).
void save(const QString& serialNumber, const Record& record);

} // namespace logbookRecord
