#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The end of a text file that only grows (a pager's log file), read in bounded memory: such a file
// may reach any size and is never read whole. Blank lines (ASCII white space only) do not count.
namespace fileTail {

struct Tail {
    QList<QByteArray> lines; // oldest first, without their line feeds
    qint64 start = 0;        // offset of the first of them (the file's size when there is none)
};

// The last non-blank lines of an open file, at most maxLines of them and only those that lie whole
// within its last maxBytes bytes (a last line without a line feed counts). FileError naming the
// file when it cannot be read.
Tail lastLines(QFile& file, int maxLines, qint64 maxBytes);

// The number of non-blank lines that end before offset `end` of an open file, read in chunks of
// at most a megabyte. FileError naming the file when it cannot be read.
qint64 countLines(QFile& file, qint64 end);

} // namespace fileTail
