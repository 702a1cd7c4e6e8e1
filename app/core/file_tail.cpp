/*
 * Reads the last non-blank lines of a file without reading the whole file, and counts non-blank
 * lines up to an offset in fixed-size chunks. lastLines reads a window at the end of the file and
 * makes it four times larger until it holds enough lines or reaches the byte limit. countLines
 * reads from the start in 1 MiB chunks.
 */
#include "core/file_tail.h"

#include "core/file_io.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fileTail {

namespace {

constexpr qint64 firstWindow = 64 * 1024;
constexpr qint64 chunkSize = 1024 * 1024;

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    if (!file.seek(offset)) {
        throw FileError(QString("%1: %2").arg(file.fileName(), file.errorString()));
    }
    QByteArray bytes = file.read(length);
    if (bytes.size() != length) {
        throw FileError(QString("%1: %2").arg(file.fileName(), file.errorString()));
    }
    return bytes;
}

} // namespace

Tail lastLines(QFile& file, int maxLines, qint64 maxBytes) {
    const qint64 size = file.size();
    const qint64 limit = std::min(size, std::max<qint64>(maxBytes, 0));
    // The window starts at 64 KiB and grows to 256 KiB, then 1 MiB and so on, never past the
    // smaller of the file size and maxBytes; a maxBytes of zero or less reads nothing.
    qint64 window = std::min(limit, firstWindow);
    while (true) {
        const qint64 offset = size - window;
        const QByteArray bytes = readAt(file, offset, window);
        // (offset, line) of every non-blank line that starts inside the window.
        std::vector<std::pair<qint64, QByteArray>> found;
        qint64 lineStart = 0;
        if (offset > 0) { // the window may begin inside a line: it starts after the first line feed
            const qsizetype feed = bytes.indexOf('\n');
            // With no line feed in the window, no line is known to start inside it, so none is
            // taken until the window grows or reaches the limit.
            lineStart = feed < 0 ? bytes.size() : feed + 1;
        }
        while (lineStart < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', lineStart);
            if (end < 0) {
                end = bytes.size();
            }
            const QByteArray line = bytes.mid(lineStart, end - lineStart);
            // Lines made only of spaces, tabs, CR, VT or FF are skipped; a line ending in CRLF
            // keeps its CR.
            if (!std::all_of(line.begin(), line.end(), isBlankByte)) {
                found.emplace_back(offset + lineStart, line);
            }
            lineStart = end + 1;
        }
        // Reading stops when enough lines were found or the window already covers the limit; a
        // line cut off at the start of that last window is dropped.
        if (static_cast<qint64>(found.size()) >= maxLines || window == limit) {
            Tail tail;
            // start becomes the offset of the first kept line, or stays at the file size when no
            // line is kept.
            tail.start = size;
            const size_t keep = std::min(found.size(), static_cast<size_t>(std::max(maxLines, 0)));
            for (size_t i = found.size() - keep; i < found.size(); ++i) {
                if (tail.lines.isEmpty()) {
                    tail.start = found[i].first;
                }
                tail.lines << std::move(found[i].second);
            }
            return tail;
        }
        window = std::min(limit, window * 4);
    }
}

qint64 countLines(QFile& file, qint64 end) {
    qint64 lines = 0;
    bool text = false;
    for (qint64 offset = 0; offset < end; offset += chunkSize) {
        const QByteArray chunk = readAt(file, offset, std::min(chunkSize, end - offset));
        for (const char c : chunk) {
            if (c == '\n') {
                // A line counts at its line feed only if it held a non-blank byte, so a last line
                // without a line feed is not counted.
                lines += text ? 1 : 0;
                text = false;
            } else if (!isBlankByte(c)) {
                text = true;
            }
        }
    }
    return lines;
}

} // namespace fileTail
