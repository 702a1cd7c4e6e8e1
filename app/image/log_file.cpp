#include "image/log_file.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "image/logbook.h"
#include "model/logbook_cells.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int fieldsWithEvent = 6; // date, time, name, event, alarm or restore, low battery

QList<QByteArray> fileLines(QByteArray bytes) {
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return bytes.isEmpty() ? QList<QByteArray>{} : bytes.split('\n');
}

// How many lines at the start of fresh equal the last lines of stored.
qsizetype sharedRun(const QList<QByteArray>& stored, const QList<QByteArray>& fresh) {
    for (qsizetype run = std::min(stored.size(), fresh.size()); run > 0; --run) {
        if (std::equal(fresh.begin(), fresh.begin() + run, stored.end() - run)) {
            return run;
        }
    }
    return 0;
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
    file.seek(0);
    const QByteArray storedBytes = file.readAll();
    const QList<QByteArray> stored = fileLines(storedBytes);
    const bool endsInLineFeed = storedBytes.isEmpty() || storedBytes.endsWith('\n');
    QList<QByteArray> fresh;
    for (const QString& line : lines) {
        fresh << line.toUtf8();
    }
    QByteArray appended = endsInLineFeed ? QByteArray() : QByteArray("\n");
    for (qsizetype i = sharedRun(stored, fresh); i < fresh.size(); ++i) {
        appended += fresh.at(i) + '\n';
    }
    if (file.write(appended) != appended.size() || !file.flush()) {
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

void displayLogInformation(const QByteArray& image, const QString& serialNumber, int transmitterCount) {
    const QStringList lines = logbookLines(image, transmitterCount);
    for (const QString& line : lines) {
        console::printLine("strLogLine: " + line);
    }
    const QString fileName = logFileName(serialNumber);
    appendLogFile(lines, fileName);
    displayLog(fileName);
}
