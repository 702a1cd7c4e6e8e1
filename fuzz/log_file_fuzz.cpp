// The log file loader fed arbitrary files, and the appending of lines to it.
// Properties: a file that loads gives five cells a line, numbered from 1, and at least one
// (empty) line; lines appended once are not appended again when the same logbook comes back.
#include "fuzz_support.h"

#include "image/log_file.h"
#include "model/logbook_cells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        FUZZ_CHECK(logbook::logbookCells.has_value());
        const QStringList& cells = *logbook::logbookCells;
        FUZZ_CHECK(cells.size() >= logbook::cellsPerLine);
        FUZZ_CHECK(cells.size() % logbook::cellsPerLine == 0);
        for (qsizetype line = 0; line * logbook::cellsPerLine < cells.size() && !cells.at(0).isEmpty(); ++line) {
            FUZZ_CHECK(cells.at(line * logbook::cellsPerLine) == QString::number(line + 1));
        }
    }

    QStringList lines;
    for (const QString& line : QString::fromUtf8(bytes).split('\n')) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    if (appendLogFile(lines, fileName)) {
        const QByteArray once = fileBytes(path);
        FUZZ_CHECK(appendLogFile(lines, fileName));
        FUZZ_CHECK(fileBytes(path) == once);
    }
    return 0;
}
