// The log file loader fed arbitrary files, and the appending of lines to it.
// Properties: a file that loads gives five cells a line, numbered from 1, and at least one
// (empty) line; appending adds exactly the lines, each on a line of its own; the same bytes read
// as a logbook record either are refused or encode back to themselves.
#include "fuzz_support.h"

#include "image/log_file.h"
#include "image/logbook_record.h"
#include "model/logbook_cells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

const QString fileName = QStringLiteral("fuzz.log");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    const QByteArray bytes = fuzzSupport::bytesOf(data, size);
    const QString path = logFilePath(fileName);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    if (displayLog(fileName) == "OK") {
        FUZZ_CHECK(logbookCells::cells.has_value());
        const QStringList& cells = *logbookCells::cells;
        FUZZ_CHECK(cells.size() >= logbookCells::cellsPerLine);
        FUZZ_CHECK(cells.size() % logbookCells::cellsPerLine == 0);
        for (qsizetype line = 0; line * logbookCells::cellsPerLine < cells.size() && !cells.at(0).isEmpty();
             ++line) {
            FUZZ_CHECK(cells.at(line * logbookCells::cellsPerLine) == QString::number(line + 1));
        }
    }

    QStringList lines;
    for (const QString& line : QString::fromUtf8(bytes).split('\n')) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    const QByteArray before = fileBytes(path);
    if (appendLogFile(lines, fileName)) {
        QByteArray expected = before;
        if (!expected.isEmpty() && !expected.endsWith('\n')) {
            expected += '\n';
        }
        for (const QString& line : lines) {
            expected += line.toUtf8() + '\n';
        }
        FUZZ_CHECK(fileBytes(path) == expected);
    }

    // The same bytes as a logbook record: a record that decodes encodes back to them.
    if (const std::optional<logbookRecord::Record> record = logbookRecord::decode(bytes)) {
        FUZZ_CHECK(logbookRecord::encode(*record) == bytes);
        FUZZ_CHECK(static_cast<int>(record->entries.size()) <= std::min(record->count, logbook::mostLines));
        FUZZ_CHECK(static_cast<int>(record->unstored.size()) <= logbookRecord::unstoredLimit);
        FUZZ_CHECK(newEntries(*record, *record).empty());
    }
    return 0;
}
