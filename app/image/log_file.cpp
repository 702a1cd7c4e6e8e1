#include "image/log_file.h"

#include "core/console.h"
#include "core/file_io.h"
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

QList<QByteArray> fileLines(QByteArray bytes) {
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return bytes.isEmpty() ? QList<QByteArray>{} : bytes.split('\n');
}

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

// The lines of the log file; none when it is missing or cannot be read.
QList<QByteArray> loggedLines(const QString& fileName) {
    QFile file(logFilePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines;
    for (const QByteArray& line : fileLines(file.readAll())) {
        if (!line.trimmed().isEmpty()) {
            lines << line;
        }
    }
    return lines;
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

bool appendLogFile(const QStringList& lines, const QString& fileName) {
    const QString path = logFilePath(fileName);
    if (path.isEmpty() || !QDir().mkpath(settingsFile::programFolderPath())) {
        console::printLine("Couldn't write file " + fileName + ": no program folder");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        console::printLine("Couldn't write file " + path + ": " + file.errorString());
        return false;
    }
    QByteArray appended;
    if (file.size() > 0) {
        char last = '\n';
        if (!file.seek(file.size() - 1) || !file.getChar(&last)) {
            console::printLine("Couldn't write file " + path + ": " + file.errorString());
            return false;
        }
        appended = last == '\n' ? QByteArray() : QByteArray("\n");
    }
    for (const QString& line : lines) {
        appended += line.toUtf8() + '\n';
    }
    if (!writeDurably(file, appended)) {
        console::printLine("Couldn't write file " + path + ": " + file.errorString());
        return false;
    }
    return true;
}

QStringList cellsOfLogText(const QString& text) {
    QStringList cells;
    int number = 0;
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
        logbook::logbookCells = QStringList(logbook::cellsPerLine, QString());
        return "OK";
    }
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        console::printLine("Couldn't read file");
        return "NOK";
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        console::printLine("Couldn't read file");
        return "NOK";
    }
    const QStringList cells = cellsOfLogText(text);
    logbook::logbookCells = cells.isEmpty() ? QStringList(logbook::cellsPerLine, QString()) : cells;
    return "OK";
}

bool recordLogbook(const QByteArray& image, const QString& serialNumber, int transmitterCount) {
    const QString fileName = logFileName(serialNumber);
    if (!lineTextsLoaded()) {
        console::printLine("The logbook is not recorded: no language is loaded");
        displayLog(fileName);
        return true; // nothing failed to be written
    }
    const RawLogbook current = rawLogbook(image);
    const QList<QByteArray> logged = loggedLines(fileName);
    const std::optional<RawLogbook> recorded =
        logged.isEmpty() ? std::optional<RawLogbook>(RawLogbook{}) : logbookRecord::load(serialNumber);
    QStringList lines;
    if (recorded) {
        lines = logbookLines(image, newEntries(*recorded, current), transmitterCount);
    } else {
        console::printLine("No record of the logbook last logged: lines already at the end of the log file are "
                           "skipped");
        lines = logbookLines(image, transmitterCount);
        lines = lines.mid(sharedRun(logged, lines));
    }
    for (const QString& line : lines) {
        console::printLine("strLogLine: " + line);
    }
    // The lines are on disk before the record says they are: a failure between the two can
    // write an event twice, never lose one.
    const bool appended = appendLogFile(lines, fileName);
    if (appended && !(recorded && *recorded == current)) {
        try {
            logbookRecord::save(serialNumber, current);
        } catch (const FileError& error) {
            console::printLine(QString("Couldn't write file ") + error.what());
        }
    }
    displayLog(fileName);
    return appended;
}
