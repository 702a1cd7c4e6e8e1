#include "image/log_file.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/file_tail.h"
#include "core/settings_file.h"
#include "i18n/i18n_manager.h"
#include "image/logbook.h"
#include "image/logbook_record.h"
#include "model/choice_maps.h"
#include "model/logbook_cells.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int fieldsWithEvent = 6; // date, time, name, event, alarm or restore, low battery

// The newest lines the logbook view shows, and the most of the file's end it reads for them: a
// log file only grows, and a view of a hundred megabytes would hold up the program for seconds.
constexpr int shownLines = 10000;
constexpr qint64 shownBytes = 4 * 1024 * 1024;
// The most of the file's end a record-keeping read compares with the lines of a logbook (at most
// a thousand lines of about a hundred bytes).
constexpr qint64 comparedBytes = 1024 * 1024;

// How many lines at the start of fresh equal the last lines of stored.
qsizetype sharedRun(const QList<QByteArray>& stored, const QStringList& fresh) {
    QList<QByteArray> freshBytes;
    for (const QString& line : fresh) {
        freshBytes << line.toUtf8();
    }
    for (qsizetype run = std::min(stored.size(), freshBytes.size()); run > 0; --run) {
        if (std::equal(freshBytes.begin(), freshBytes.begin() + run, stored.end() - run)) {
            return run;
        }
    }
    return 0;
}

// The last non-blank lines of the log file, at most maxLines; none when it is missing or cannot
// be read.
QList<QByteArray> loggedLines(const QString& path, int maxLines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    try {
        return fileTail::lastLines(file, maxLines, comparedBytes).lines;
    } catch (const FileError&) {
        return {};
    }
}

// The texts a log line is made of are there: a language and the transmitter types' list.
bool lineTextsLoaded() {
    return !I18Manager::getString("strAlarm").isEmpty() && !transmittersTab::typeValItems.empty();
}

// Writes the bytes at the file's end, flushes them, hands them to the disk and closes the file;
// whether every step succeeded.
bool writeDurably(QFile& file, const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        return false;
    }
#endif
    file.close();
    return file.error() == QFileDevice::NoError;
}

QString field(const QStringList& fields, int index) {
    return index < fields.size() ? fields.at(index).trimmed() : QString();
}

} // namespace

QString logFileName(const QString& serialNumber) {
    return safeFileName(serialNumber, QStringLiteral("pager"), Dots::replaced) + ".log";
}

QString logFilePath(const QString& fileName) {
    const QString folder = settingsFile::programFolderPath();
    return folder.isEmpty() ? QString() : folder + "/" + fileName;
}

namespace {

// The log file's full path with its folder made; empty (after a console line) when there is none.
QString logPathWithFolder(const QString& fileName) {
    const QString path = logFilePath(fileName);
    if (path.isEmpty() || !QDir().mkpath(settingsFile::programFolderPath())) {
        console::printLine("Couldn't write file " + fileName + ": no program folder");
        return {};
    }
    return path;
}

// Cuts a file whose append failed back to the length it had, so it never ends in half a line.
void cutBack(QFile& file, const QString& path, qint64 size) {
    file.close();
    if (!QFile::resize(path, size)) {
        console::printLine("Couldn't cut " + path + " back to its " + QString::number(size) + " bytes");
    }
}

// appendLogFile for a caller that holds the file's lock. An append that fails leaves the file
// as it was.
bool appendLines(const QStringList& lines, const QString& path) {
    // Unbuffered: a failed write leaves nothing in a buffer that a later close could still write.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        console::printLine("Couldn't write file " + path + ": " + file.errorString());
        return false;
    }
    const qint64 oldSize = file.size();
    QByteArray appended;
    if (oldSize > 0) {
        char last = '\n';
        if (!file.seek(oldSize - 1) || !file.getChar(&last)) {
            console::printLine("Couldn't write file " + path + ": " + file.errorString());
            return false;
        }
        appended = last == '\n' ? QByteArray() : QByteArray("\n");
    }
    for (const QString& line : lines) {
        appended += line.toUtf8() + '\n';
    }
    if (!writeDurably(file, appended)) {
        const QString reason = file.errorString();
        cutBack(file, path, oldSize);
        console::printLine("Couldn't write file " + path + ": " + reason);
        return false;
    }
    return true;
}

// The lines of the entries that neither the record nor the end of the log file holds go to the
// file, then the history is handed what it lacks, then the record is brought up to date. The
// caller holds the log file's lock. Whether the lines reached the file.
bool appendNewEntries(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                      const QString& path, const HistoryKeeper& keepHistory) {
    using logbookRecord::Record;
    const RawLogbook current = rawLogbook(image);
    const std::optional<Record> kept = logbookRecord::load(serialNumber);
    // A record describes the log file it was kept with: with the file gone every entry is new.
    const bool logged = !loggedLines(path, 1).isEmpty();
    const std::optional<Record> recorded = logged ? kept : std::optional<Record>(Record{});
    std::vector<LogbookEntry> fresh;
    if (recorded) {
        fresh = newEntries(*recorded, current);
    } else {
        console::printLine(
            "No record of the logbook last logged: lines already at the end of the log file are "
            "skipped");
        const QStringList all = logbookLines(image, transmitterCount);
        const auto shared =
            static_cast<std::ptrdiff_t>(sharedRun(loggedLines(path, static_cast<int>(all.size())), all));
        fresh.assign(current.entries.begin() + shared, current.entries.end());
    }
    const QStringList lines = logbookLines(image, fresh, transmitterCount);
    for (const QString& line : lines) {
        console::printLine("strLogLine: " + line);
    }
    // The lines are on disk before the record says they are: a failure between the two can
    // write an event twice, never lose one. A failed append changes nothing: the next read
    // finds the same entries new, for the log file and the history.
    if (!appendLines(lines, path)) {
        return false;
    }
    Record next;
    static_cast<RawLogbook&>(next) = current;
    std::vector<LogbookEntry> waiting = kept ? kept->unstored : std::vector<LogbookEntry>{};
    if (keepHistory) {
        // Without a record of this log file nothing tells which entries the history holds: it
        // is handed them all and keeps each once.
        const bool told = logged && kept;
        waiting.insert(waiting.end(), told ? fresh.begin() : current.entries.begin(),
                       told ? fresh.end() : current.entries.end());
        if (keepHistory(waiting, told)) {
            waiting.clear();
        }
    }
    next.unstored = std::move(waiting);
    if (!(kept && *kept == next)) {
        try {
            logbookRecord::save(serialNumber, next);
        } catch (const FileError& error) {
            console::printLine(QString("Couldn't write file ") + error.what());
        }
    }
    return true;
}

} // namespace

bool appendLogFile(const QStringList& lines, const QString& fileName) {
    const QString path = logPathWithFolder(fileName);
    if (path.isEmpty()) {
        return false;
    }
    try {
        const FileLock lock(path);
        return appendLines(lines, path);
    } catch (const FileLockError& error) {
        console::printLine(QString("Couldn't write file ") + error.what());
        return false;
    }
}

QStringList cellsOfLogText(const QString& text, qint64 firstNumber) {
    QStringList cells;
    qint64 number = firstNumber - 1;
    for (const QString& line : text.trimmed().split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QStringList fields = line.split(';');
        while (fields.size() < fieldsWithEvent) {
            fields << QString();
        }
        QStringList event;
        for (int i = 3; i < fields.size(); ++i) {
            event << fields.at(i).trimmed();
        }
        cells << QString::number(++number) << field(fields, 0) + " " + field(fields, 1) << field(fields, 2)
              << event.join(' ') << QString();
    }
    return cells;
}

QString displayLog(const QString& fileName) {
    const QString path = logFilePath(fileName);
    console::printLine("Reading LOG file: " + path);
    QFile file(path);
    if (!path.isEmpty() && !file.exists()) {
        logbookCells::cells = QStringList(logbookCells::cellsPerLine, QString());
        return "OK";
    }
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        console::printLine("Couldn't read file");
        return "NOK";
    }
    QStringList cells;
    try {
        const fileTail::Tail tail = fileTail::lastLines(file, shownLines, shownBytes);
        const qint64 before = fileTail::countLines(file, tail.start);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(tail.lines.join('\n'));
        if (decoder.hasError()) {
            console::printLine("Couldn't read file");
            return "NOK";
        }
        cells = cellsOfLogText(text, before + 1);
    } catch (const FileError& error) {
        console::printLine("Couldn't read file");
        console::printLine(error.what());
        return "NOK";
    }
    logbookCells::cells = cells.isEmpty() ? QStringList(logbookCells::cellsPerLine, QString()) : cells;
    return "OK";
}

bool recordLogbook(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                   const HistoryKeeper& keepHistory) {
    const QString fileName = logFileName(serialNumber);
    if (!lineTextsLoaded()) {
        console::printLine("The logbook is not recorded: no language is loaded");
        displayLog(fileName);
        return true; // nothing failed to be written
    }
    bool appended = false;
    const QString path = logPathWithFolder(fileName);
    if (!path.isEmpty()) {
        try {
            // Another program reading the same pager waits, then finds these entries recorded.
            const FileLock lock(path);
            appended = appendNewEntries(image, serialNumber, transmitterCount, path, keepHistory);
        } catch (const FileLockError& error) {
            console::printLine(QString("Couldn't write file ") + error.what());
        }
    }
    displayLog(fileName);
    return appended;
}
