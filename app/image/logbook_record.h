#pragma once

#include "image/logbook.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The raw logbook a pager's log file was last brought up to date with, kept next to the log file
// as "<serial>.logbook", so that the next read appends exactly the entries that are new
// (newEntries) whatever language or transmitter names its lines are written in. The file:
// "VXLB", format byte 1, the count (two bytes, big-endian), then the eight bytes of entries
// 0..n-1 (n at most the count and at most a thousand). UI thread.
namespace logbookRecord {

// The file's bytes for a logbook.
QByteArray encode(const RawLogbook& logbook);
// The logbook of the file's bytes; nothing when they are not such a file.
std::optional<RawLogbook> decode(const QByteArray& bytes);

// "<serial>.logbook", the serial number made safe as for the log file.
QString fileName(const QString& serialNumber);

// The pager's record; nothing when it is missing, larger than a record can be (such a file is not
// read), or cannot be read or used.
std::optional<RawLogbook> load(const QString& serialNumber);
// Replaces the pager's record through a temporary file that takes its place only when every byte
// is on disk. FileError when that failed (the old record is then whole).
void save(const QString& serialNumber, const RawLogbook& logbook);

} // namespace logbookRecord
