#pragma once

#include <QByteArray>
#include <QStringList>

// The pager's logbook (docs/pager-image.md): a count and eight-byte entries from offset 4222.
namespace logbookLayout {
inline constexpr int countOffset = 4222;
inline constexpr int entriesStart = 4224;
inline constexpr int entrySize = 8;
inline constexpr int mostLines = 1000;
} // namespace logbookLayout

// The log lines of the image's logbook, entry 0 first: at most the newest thousand entries, and
// only whole entries that lie inside the image. Transmitter numbers at or above
// transmitterCount are named by "txt3". Texts come from the current language.
QStringList logbookLines(const QByteArray& image, int transmitterCount);

// The log line of one entry: "dd-mm-yy;hh:mm:ss;" description "; " alarm or restore, and
// "; " low battery when bit 6 of the flags is set.
QString logLine(const QByteArray& image, int entry, int transmitterCount);
