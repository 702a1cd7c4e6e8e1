#include "cli/cli_command.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "core/file_io.h"
#include "core/terminal_text.h"
#include "image/log_file.h"
#include "image/logbook_history.h"
#include "model/history_export.h"
#include "store/answer_times.h"
#include "store/history_filter.h"
#include "store/history_store.h"

#include <QFile>

namespace {

QDate dateOption(QStringList& arguments, const QString& name) {
    const QString value = takeOption(arguments, name);
    if (value.isEmpty()) {
        return {};
    }
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (!date.isValid() || value.size() != 10) {
        throw UsageError((name + " takes a date YYYY-MM-DD, not " + value).toStdString());
    }
    return date;
}

bool takeSwitch(QStringList& arguments, const QString& name) {
    return arguments.removeAll(name) > 0;
}

QString jsonOrNull(const QString& value) {
    return value.isEmpty() ? QStringLiteral("null") : jsonString(value);
}

QString number(double value) {
    return QString::number(value, 'g', 15);
}

QString eventJson(const HistoryEvent& event) {
    QString line = "{\"serial\":" + jsonString(event.serial) + ",\"time\":" + jsonOrNull(event.occurred) +
                   ",\"position\":" + (event.position >= 0 ? QString::number(event.position) : QString("null")) +
                   ",\"transmitter\":" + (event.fromTransmitter() ? QString::number(event.transmitter + 1) : "null") +
                   ",\"name\":" + jsonString(event.name) +
                   ",\"code\":" + (event.code >= 0 ? QString::number(event.code) : QString("null")) +
                   ",\"alarm\":" + (event.alarm ? (*event.alarm ? "true" : "false") : "null") +
                   ",\"lowBattery\":" + (event.lowBattery ? "true" : "false") +
                   ",\"event\":" + jsonString(logbookHistory::eventText(event)) +
                   ",\"raw\":" + jsonOrNull(QString::fromLatin1(event.raw.toHex())) +
                   ",\"firstRead\":" + jsonString(event.firstRead);
    if (!event.text.isEmpty()) {
        line += ",\"line\":" + jsonString(event.text);
    }
    return line + "}";
}

QString statsJson(const QString& serial, const AnswerTimes& times) {
    // Joined piece by piece: names and the serial come from the pager and may hold "%1".
    QStringList transmitters;
    for (const TransmitterAnswers& row : times.transmitters) {
        transmitters << "{\"number\":" + QString::number(row.number) + ",\"name\":" + jsonString(row.name) +
                            ",\"alarms\":" + QString::number(row.alarms) +
                            ",\"answered\":" + QString::number(row.answered) +
                            ",\"unanswered\":" + QString::number(row.unanswered) +
                            ",\"lowBattery\":" + QString::number(row.lowBattery) +
                            ",\"medianAnswerSeconds\":" + (row.medianSeconds ? number(*row.medianSeconds) : "null") +
                            ",\"longestAnswerSeconds\":" +
                            (row.longestSeconds ? QString::number(*row.longestSeconds) : "null") + "}";
    }
    QStringList hours;
    for (int count : times.alarmsByHour) {
        hours << QString::number(count);
    }
    return "{\"serial\":" + jsonString(serial) + ",\"events\":" + QString::number(times.events) +
           ",\"from\":" + jsonOrNull(times.from) + ",\"to\":" + jsonOrNull(times.to) + ",\"transmitters\":[" +
           transmitters.join(',') + "],\"alarmsByHour\":[" + hours.join(',') + "]}";
}


} // namespace

bool isHistoryCall(const QStringList& arguments) {
    for (const char* option : {"--history", "--csv", "--stats", "--report", "--from", "--to", "--transmitter"}) {
        if (arguments.contains(option)) {
            return true;
        }
    }
    return false;
}

int runHistoryCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const bool asCsv = takeSwitch(rest, "--csv");
    const bool stats = takeSwitch(rest, "--stats");
    takeSwitch(rest, "--history");
    const QString reportPath = takeOption(rest, "--report");
    const QString transmitter = takeOption(rest, "--transmitter");
    HistoryFilter filter;
    filter.from = dateOption(rest, "--from");
    filter.to = dateOption(rest, "--to");
    loadLanguageOption(rest);
    if (rest.size() != 1 || rest.first().startsWith("--")) {
        throw UsageError("logbook needs exactly one SERIAL");
    }
    if (static_cast<int>(asCsv) + static_cast<int>(stats) > 1) {
        throw UsageError("--csv and --stats exclude each other");
    }
    const QString serial = rest.first().trimmed();

    std::vector<HistoryEvent> stored;
    try {
        stored = historyStore::events(serial);
        logbookHistory::takeLogFileOnce(serial, logbookHistory::knownNames(stored));
        stored = historyStore::events(serial);
    } catch (const historyStore::StoreError& error) {
        throw CommandFailure(error.what());
    }
    if (stored.empty() && !QFile::exists(logFilePath(logFileName(serial)))) {
        throw CommandFailure(("no history of " + serial + " (no event stored)").toStdString());
    }
    if (!transmitter.isEmpty()) {
        filter.transmitter = transmitterNamed(transmitter, stored);
        if (filter.transmitter < 0) {
            throw CommandFailure(("no transmitter " + transmitter + " in the history of " + serial).toStdString());
        }
    }
    std::vector<const HistoryEvent*> shown;
    for (const HistoryEvent& event : stored) {
        if (passes(event, filter, QString())) {
            shown.push_back(&event);
        }
    }

    if (!reportPath.isEmpty()) {
        HistoryReport report;
        report.serial = serial;
        try {
            report.pagerName = historyStore::pagerName(serial);
        } catch (const historyStore::StoreError&) {
            // the report names the serial number only
        }
        if (filter.from.isValid() || filter.to.isValid()) {
            report.period = filter.from.toString(Qt::ISODate) + " – " + filter.to.toString(Qt::ISODate);
        }
        report.times = answerTimes(shown);
        report.events = shown;
        try {
            writeFileAtomically(reportPath, historyReportPdf(report));
        } catch (const FileError& error) {
            throw CommandFailure(error.what());
        }
    }
    if (stats) {
        standardOutput() << statsJson(serial, answerTimes(shown)) << '\n';
    } else if (asCsv) {
        // Names on the terminal show their control characters as \xNN (the report file keeps them).
        QStringList lines = QString::fromUtf8(historyCsv(shown)).split(QStringLiteral("\r\n"));
        for (QString& line : lines) {
            line = terminalText(line);
        }
        standardOutput() << lines.join(QStringLiteral("\r\n"));
    } else if (reportPath.isEmpty()) {
        for (const HistoryEvent* event : shown) {
            standardOutput() << eventJson(*event) << '\n';
        }
    }
    return 0;
}
