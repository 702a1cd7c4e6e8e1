#include "device/logbook_history.h"

#include "core/console.h"
#include "i18n/i18n_manager.h"
#include "image/image_fields.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/pager_layout.h"
#include "model/history_rows.h"
#include "store/history_store.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTime>

namespace logbookHistory {
namespace {

enum EntryByte { hourByte, minuteByte, secondByte, yearByte, monthByte, dayByte, transmitterByte, flagsByte };
constexpr int nameCharacters = 16;
constexpr int wholeLineFields = 5;
constexpr qint64 mostLogBytes =
    4 * 1024 * 1024; // of an old log file taken into the history, as the grid shows

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, '0');
}

using i18n::text;

// "dd-mm-yy" and "hh:mm:ss" of a log line as a stored time; empty when they are not such.
QString timeOfLine(const QString& date, const QString& time) {
    static const QRegularExpression datePattern(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression timePattern(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
    const QRegularExpressionMatch day = datePattern.match(date.trimmed());
    if (!day.hasMatch() || !timePattern.match(time.trimmed()).hasMatch()) {
        return {};
    }
    return "20" + day.captured(3) + "-" + day.captured(2) + "-" + day.captured(1) + "T" + time.trimmed();
}

// The log file's lines, of at most its last mostLogBytes (a line cut there is left out).
QStringList logFileLines(const QString& serialNumber) {
    QFile file(logFilePath(logFileName(serialNumber)));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const bool cut = file.size() > mostLogBytes;
    if (cut && !file.seek(file.size() - mostLogBytes)) {
        return {};
    }
    QByteArray bytes = file.read(mostLogBytes);
    if (cut) {
        console::printLine("The log file of " + serialNumber +
                           " is long: only its last lines are taken into the history");
        bytes = bytes.mid(bytes.indexOf('\n') + 1);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(bytes);
    if (decoder.hasError()) {
        console::printLine("The log file of " + serialNumber +
                           " is not UTF-8 text: not taken into the history");
        return {};
    }
    return content.split('\n', Qt::SkipEmptyParts);
}

} // namespace

QStringList transmitterNames(const QByteArray& image, int transmitterCount) {
    QStringList names;
    for (int number = 0; number < transmitterCount && number < 128; ++number) {
        if (pagerLayout::nameStart(number) + 20 > image.size()) {
            break;
        }
        names << readFields(image, pagerLayout::nameStart(number), pagerLayout::nameFields())[0]
                     .text.left(nameCharacters)
                     .trimmed();
    }
    return names;
}

namespace {

// "YYYY-MM-DDTHH:MM:SS" of an entry's bytes; empty when they name no real time (an erased entry
// of 0xFF bytes, month 13).
QString timeOfEntry(const QByteArray& raw) {
    const auto byteAt = [&raw](int b) { return static_cast<int>(static_cast<unsigned char>(raw[b])); };
    const QDate day(2000 + byteAt(yearByte), byteAt(monthByte), byteAt(dayByte));
    if (byteAt(yearByte) > 99 || !day.isValid() ||
        !QTime::isValid(byteAt(hourByte), byteAt(minuteByte), byteAt(secondByte))) {
        return {};
    }
    return day.toString(Qt::ISODate) + "T" + twoDigits(byteAt(hourByte)) + ":" +
           twoDigits(byteAt(minuteByte)) + ":" + twoDigits(byteAt(secondByte));
}

// One entry as an event, named from `names` (index = number). An entry whose time is no real
// time is kept as unreadable: its bytes only, no time, transmitter or kind of event.
HistoryEvent eventOfEntry(const LogbookEntry& entry, const QStringList& names) {
    const auto byteAt = [&entry](int b) {
        return static_cast<int>(static_cast<unsigned char>(entry.raw[b]));
    };
    HistoryEvent event;
    event.identity = entryIdentity(entry);
    event.raw = entry.raw;
    event.position = entry.position;
    event.occurred = timeOfEntry(entry.raw);
    if (event.occurred.isEmpty()) {
        return event;
    }
    const int flags = byteAt(flagsByte);
    event.code = flags & 0x3F;
    event.alarm = (flags & 0x80) != 0;
    event.lowBattery = (flags & 0x40) != 0;
    const int number = byteAt(transmitterByte);
    if (!isPagerEventCode(event.code) && event.code <= lastTransmitterEventCode) {
        event.transmitter = number;
        event.name = number < names.size() ? names.at(number) : QString();
    }
    return event;
}

std::vector<HistoryEvent> eventsOf(const std::vector<LogbookEntry>& entries, const QStringList& names) {
    std::vector<HistoryEvent> events;
    events.reserve(entries.size());
    for (const LogbookEntry& entry : entries) {
        events.push_back(eventOfEntry(entry, names));
    }
    return events;
}

} // namespace

std::vector<HistoryEvent> eventsOfImage(const QByteArray& image, int transmitterCount) {
    return eventsOf(rawLogbook(image).entries, transmitterNames(image, transmitterCount));
}

std::vector<HistoryEvent> eventsOfLogLines(const QStringList& lines, const QStringList& names) {
    const QString alarm = text("strAlarm");
    const QString restore = text("strRestore");
    const QString lowBattery = text("strLowBat");
    std::vector<HistoryEvent> events;
    QSet<QString> seen;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || seen.contains(line)) {
            continue;
        }
        seen.insert(line);
        QStringList fields = line.split(';');
        for (QString& field : fields) {
            field = field.trimmed();
        }
        HistoryEvent event;
        event.identity = "line:" + line.toUtf8();
        event.text = line;
        // A whole event: date, time, name, event, alarm or restore at least. Anything else (half
        // of a line split by a line feed in a name, a line cut by a full disk) is no event.
        event.occurred =
            fields.size() >= wholeLineFields ? timeOfLine(fields.at(0), fields.at(1)) : QString();
        if (event.occurred.isEmpty()) {
            continue;
        }
        event.name = fields.value(2);
        for (int i = 3; i < fields.size(); ++i) {
            if (!alarm.isEmpty() && fields.at(i) == alarm) {
                event.alarm = true;
            } else if (!restore.isEmpty() && fields.at(i) == restore) {
                event.alarm = false;
            }
        }
        event.lowBattery = !lowBattery.isEmpty() && fields.size() > 5 && fields.last() == lowBattery;
        if (!lowBattery.isEmpty() && event.name == lowBattery) {
            event.code = fields.value(3) == "10%" ? 10 : 9;
            event.name.clear();
        } else if (!event.name.isEmpty()) {
            event.transmitter = static_cast<int>(names.lastIndexOf(event.name));
            if (event.transmitter < 0) {
                event.transmitter = -1;
            }
        }
        events.push_back(event);
    }
    return events;
}

QStringList knownNames(const std::vector<HistoryEvent>& events) {
    QStringList names;
    for (const HistoryEvent& event : events) {
        if (event.fromTransmitter() && !event.raw.isEmpty() && event.transmitter < 256) {
            while (names.size() <= event.transmitter) {
                names << QString();
            }
            names[event.transmitter] = event.name;
        }
    }
    return names;
}

std::vector<HistoryEvent> logFileEvents(const QString& serialNumber, const QStringList& names,
                                        const QStringList& held) {
    QStringList lines = logFileLines(serialNumber);
    if (!held.isEmpty()) {
        const QSet<QString> skipped(held.begin(), held.end());
        lines.removeIf([&skipped](const QString& line) { return skipped.contains(line); });
    }
    return eventsOfLogLines(lines, names);
}

void takeLogFileOnce(const QString& serialNumber, const QStringList& names, const QStringList& held) {
    // Without a log file there is nothing to take yet: a later one is taken at its first use.
    if (!QFile::exists(logFilePath(logFileName(serialNumber))) || historyStore::logFileTaken(serialNumber)) {
        return;
    }
    const int taken = historyStore::takeLogFile(serialNumber, logFileEvents(serialNumber, names, held));
    if (taken > 0) {
        console::printLine(QString("History: %1 lines of the log file taken over").arg(taken));
    }
}

namespace {

// The log file taken over once, these events stored, the pager's name noted. StoreError.
int storeEvents(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                const std::vector<HistoryEvent>& events, historyStore::Repeats repeats) {
    if (!historyStore::logFileTaken(serialNumber)) {
        // The read's own lines are in the log file already: they are these events, stored below.
        takeLogFileOnce(serialNumber, transmitterNames(image, transmitterCount),
                        logbookLines(image, transmitterCount));
    }
    const int added = historyStore::addEvents(serialNumber, events, historyStore::databasePath(), repeats);
    historyStore::notePagerName(
        serialNumber,
        readFields(image, 0, pagerLayout::settingsFields())[pagerLayout::deviceName].text.trimmed());
    console::printLine(QString("History: %1 new events of %2").arg(added).arg(serialNumber.trimmed()));
    return added;
}

} // namespace

int recordHistory(const QByteArray& image, const QString& serialNumber, int transmitterCount) {
    return storeEvents(image, serialNumber, transmitterCount, eventsOfImage(image, transmitterCount),
                       historyStore::Repeats::sameEvent);
}

void storeEntries(const QByteArray& image, const QString& serialNumber, int transmitterCount,
                  const std::vector<LogbookEntry>& entries, bool told) {
    storeEvents(image, serialNumber, transmitterCount,
                eventsOf(entries, transmitterNames(image, transmitterCount)),
                told ? historyStore::Repeats::anotherEvent : historyStore::Repeats::sameEvent);
    // Stored only once committed: the record then lets go of the entries.
    historyStore::Batch::commitOpen();
}

} // namespace logbookHistory
