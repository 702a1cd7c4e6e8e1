/*
 * Answers "logbook" calls that carry history options. It reads a pager's events from the history
 * store and filters them by date and transmitter. It then prints them as JSON lines or CSV, or
 * their answer-time statistics as one JSON object, and can also write a PDF report. The pager's
 * old log file is taken into the store once, and only after every argument and the transmitter
 * name have been accepted. Because of that order, a refused query leaves the store unchanged. The
 * output JSON is built by joining strings piece by piece, with jsonString quoting each text value.
 */
#include "cli/cli_command.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "core/file_io.h"
#include "device/logbook_history.h"
#include "image/log_file.h"
#include "model/history_rows.h"
#include "report/history_pdf.h"
#include "store/answer_times.h"
#include "store/history_filter.h"
#include "store/history_store.h"

#include <QFile>

namespace {

// The option's value; "" when it is not given, a usage error when it is given empty.
QString filledOption(QStringList& arguments, const QString& name) {
    // The presence of the option is checked before takeOption removes it, so "--to" with an empty
    // value is told apart from no --to at all. A value of only spaces counts as empty after
    // trimming.
    const bool given = arguments.contains(name);
    const QString value = takeOption(arguments, name).trimmed();
    if (given && value.isEmpty()) {
        throw UsageError((name + " needs a value, not an empty one").toStdString());
    }
    return value;
}

QDate dateOption(QStringList& arguments, const QString& name) {
    const QString value = filledOption(arguments, name);
    if (value.isEmpty()) {
        return {};
    }
    const QDate date = QDate::fromString(value, Qt::ISODate);
    // The length check accepts only the ten-character YYYY-MM-DD form, even where ISO parsing
    // would accept something else.
    if (!date.isValid() || value.size() != 10) {
        throw UsageError((name + " takes a date YYYY-MM-DD, not " + value).toStdString());
    }
    return date;
}

bool takeSwitch(QStringList& arguments, const QString& name) {
    return arguments.removeAll(name) > 0;
}

// An empty text is written as JSON null rather than as an empty string.
QString jsonOrNull(const QString& value) {
    return value.isEmpty() ? QStringLiteral("null") : jsonString(value);
}

// Up to 15 significant digits in 'g' format, so one third is written as 0.333333333333333.
QString number(double value) {
    return QString::number(value, 'g', 15);
}

QString eventJson(const HistoryEvent& event) {
    // Negative position and code are written as null. The transmitter is 1-based, so index 0 is
    // written as 1, and it is null when the event did not come from a transmitter. alarm is
    // three-state: true, false, or null when unknown. Empty raw bytes are written as null.
    QString line =
        "{\"serial\":" + jsonString(event.serial) + ",\"time\":" + jsonOrNull(event.occurred) +
        ",\"position\":" + (event.position >= 0 ? QString::number(event.position) : QString("null")) +
        ",\"transmitter\":" + (event.fromTransmitter() ? QString::number(event.transmitter + 1) : "null") +
        ",\"name\":" + jsonString(event.name) +
        ",\"code\":" + (event.code >= 0 ? QString::number(event.code) : QString("null")) +
        ",\"alarm\":" + (event.alarm ? (*event.alarm ? "true" : "false") : "null") +
        ",\"lowBattery\":" + (event.lowBattery ? "true" : "false") +
        ",\"event\":" + jsonString(historyEventText(event)) +
        ",\"raw\":" + jsonOrNull(QString::fromLatin1(event.raw.toHex())) +
        ",\"firstRead\":" + jsonString(event.firstRead);
    // "line" appears only for events that carry the text of a log-file line.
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
                            ",\"medianAnswerSeconds\":" +
                            (row.medianSeconds ? number(*row.medianSeconds) : "null") +
                            ",\"longestAnswerSeconds\":" +
                            (row.longestSeconds ? QString::number(*row.longestSeconds) : "null") + "}";
    }
    QStringList hours;
    // alarmsByHour is written as a plain array of counts, in the order the counts are stored.
    for (int count : times.alarmsByHour) {
        hours << QString::number(count);
    }
    return "{\"serial\":" + jsonString(serial) + ",\"events\":" + QString::number(times.events) +
           ",\"from\":" + jsonOrNull(times.from) + ",\"to\":" + jsonOrNull(times.to) + ",\"transmitters\":[" +
           transmitters.join(',') + "],\"alarmsByHour\":[" + hours.join(',') + "]}";
}

} // namespace

// Any one of these options makes the call a history query, including a bare date or transmitter
// filter without --history.
bool isHistoryCall(const QStringList& arguments) {
    for (const char* option :
         {"--history", "--csv", "--stats", "--report", "--from", "--to", "--transmitter"}) {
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
    // --history only selects the default output, the JSON lines, so it is just removed.
    takeSwitch(rest, "--history");
    const QString reportPath = takeOption(rest, "--report");
    const QString transmitter = filledOption(rest, "--transmitter");
    HistoryFilter filter;
    filter.from = dateOption(rest, "--from");
    filter.to = dateOption(rest, "--to");
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        throw UsageError(("--from " + filter.from.toString(Qt::ISODate) + " is after --to " +
                          filter.to.toString(Qt::ISODate))
                             .toStdString());
    }
    loadLanguageOption(rest);
    // After every option has been taken, exactly one serial number must remain.
    if (rest.size() != 1 || rest.first().startsWith("--")) {
        throw UsageError("logbook needs exactly one SERIAL");
    }
    // --report may be combined with either one. The PDF is written first and the chosen output is
    // printed after it.
    if (static_cast<int>(asCsv) + static_cast<int>(stats) > 1) {
        throw UsageError("--csv and --stats exclude each other");
    }
    const QString serial = rest.first().trimmed();

    // A refused query changes nothing: the old log file is taken into the history only once the
    // query is known to go ahead.
    std::vector<HistoryEvent> stored;
    try {
        stored = historyStore::events(serial);
        // Fails only when the store holds nothing and there is no log file that could still be
        // taken in.
        if (stored.empty() && !QFile::exists(logFilePath(logFileName(serial)))) {
            throw CommandFailure(("no history of " + serial + " (no event stored)").toStdString());
        }
        const QStringList names = logbookHistory::knownNames(stored);
        // The transmitter name is looked up in the stored events and, if the log file has not been
        // taken yet, in its lines too. This lets a name known only from the log file be used
        // before anything is stored.
        if (!transmitter.isEmpty()) {
            std::vector<HistoryEvent> known = stored;
            if (!historyStore::logFileTaken(serial)) {
                const std::vector<HistoryEvent> lines = logbookHistory::logFileEvents(serial, names);
                known.insert(known.end(), lines.begin(), lines.end());
            }
            filter.transmitter = transmitterNamed(transmitter, known);
            if (filter.transmitter < 0) {
                throw CommandFailure(
                    ("no transmitter " + transmitter + " in the history of " + serial).toStdString());
            }
        }
        // The log file is taken in here, and the store is then read again so that its events are
        // included.
        logbookHistory::takeLogFileOnce(serial, names);
        stored = historyStore::events(serial);
    } catch (const historyStore::StoreError& error) {
        throw CommandFailure(error.what());
    }
    // Both lists point into stored, so stored must not change from here on.
    std::vector<const HistoryEvent*> shown;
    std::vector<const HistoryEvent*> all;
    for (const HistoryEvent& event : stored) {
        all.push_back(&event);
        if (passes(event, filter, QString())) {
            shown.push_back(&event);
        }
    }
    // An alarm of the period is answered by its restore even after the period's end.
    const auto times = [&] {
        return answerTimes(all,
                           [&filter](const HistoryEvent& event) { return passes(event, filter, QString()); });
    };

    if (!reportPath.isEmpty()) {
        HistoryReport report;
        report.serial = serial;
        // A pager name that cannot be read is not an error.
        try {
            report.pagerName = historyStore::pagerName(serial);
        } catch (const historyStore::StoreError&) {
            // the report names the serial number only
        }
        // With only one bound the other side is left empty; --from alone gives "FROM – ".
        if (filter.from.isValid() || filter.to.isValid()) {
            report.period = filter.from.toString(Qt::ISODate) + " – " + filter.to.toString(Qt::ISODate);
        }
        report.times = times();
        report.events = shown;
        try {
            writeFileAtomically(reportPath, historyReportPdf(report));
        } catch (const FileError& error) {
            throw CommandFailure(error.what());
        }
    }
    // Only one output is printed. With --report and no --csv or --stats, only the PDF is produced.
    if (stats) {
        standardOutput() << statsJson(serial, times()) << '\n';
    } else if (asCsv) {
        // Names on the terminal show their control characters as \xNN (the report file keeps them).
        printCsv(historyCsv(shown));
    } else if (reportPath.isEmpty()) {
        for (const HistoryEvent* event : shown) {
            standardOutput() << eventJson(*event) << '\n';
        }
    }
    return 0;
}
