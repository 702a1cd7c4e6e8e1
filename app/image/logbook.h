#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// The pager's logbook (docs/pager-image.md): a count and eight-byte entries from offset 4222.
namespace logbook {
inline constexpr int countOffset = 4222;
inline constexpr int entriesStart = 4224;
inline constexpr int entrySize = 8;
inline constexpr int mostLines = 1000;
} // namespace logbook

// One event as the pager stored it: its position in the logbook and its eight bytes. This is
// the event's identity: two entries are the same event exactly when position and bytes are
// equal. The text of its line (language, transmitter names) never counts.
struct LogbookEntry {
    int position = 0;
    QByteArray raw; // the eight bytes
};
bool operator==(const LogbookEntry& a, const LogbookEntry& b);
bool operator!=(const LogbookEntry& a, const LogbookEntry& b);

// The identity as ten bytes (position big-endian, then the eight bytes): a key under which a
// store keeps an event. Equal keys exactly for equal entries.
QByteArray entryIdentity(const LogbookEntry& entry);

// A logbook as the pager stored it: its count and the entries 0..n-1 the image holds, where n
// is the count, at most the thousand the region holds (a count above that still names entries
// 0..999 only), and only whole entries inside the image.
struct RawLogbook {
    int count = 0;
    std::vector<LogbookEntry> entries;
};
bool operator==(const RawLogbook& a, const RawLogbook& b);
RawLogbook rawLogbook(const QByteArray& image);

// The entries of `current` that are new events since `recorded` was read from the same pager,
// in position order. A count lower than the recorded one means the logbook was emptied and
// started again: every entry is new, even one equal to an entry recorded before. Otherwise the
// kept entries are looked for in two ways, and the one that finds more of them counts:
// - moved down: a full logbook whose oldest entries dropped out begins with the recorded
//   logbook's last entries; the entries after that run are new;
// - in place: a logbook that grew, or wrote over its oldest positions, holds kept entries at
//   their own position; an entry is new where the recorded logbook has none or another one.
// Neither finding any kept entry: every entry is new.
std::vector<LogbookEntry> newEntries(const RawLogbook& recorded, const RawLogbook& current);

// The log lines of the image's logbook entries (rawLogbook), entry 0 first. Transmitter numbers
// at or above transmitterCount are named by "txt3". Texts come from the current language.
QStringList logbookLines(const QByteArray& image, int transmitterCount);
// The lines of these entries of the image, in their order.
QStringList logbookLines(const QByteArray& image, const std::vector<LogbookEntry>& entries,
                         int transmitterCount);

// The log line of one entry: "dd-mm-yy;hh:mm:ss;" description "; " alarm or restore, and
// "; " low battery when bit 6 of the flags is set.
QString logLine(const QByteArray& image, int entry, int transmitterCount);
