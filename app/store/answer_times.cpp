#include "store/answer_times.h"

#include <QDateTime>
#include <algorithm>
#include <map>

namespace {

std::optional<qint64> secondsOf(const QString& occurred) {
    const QDateTime time = QDateTime::fromString(occurred, Qt::ISODate);
    if (!time.isValid()) {
        return std::nullopt;
    }
    // Pager times are wall-clock times without a zone: read them as UTC so that no change to or
    // from summer time falls between two of them.
    return QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch();
}

std::optional<double> median(std::vector<qint64> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return static_cast<double>(values[middle]);
    }
    return (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) / 2.0;
}

int hourOf(const QString& occurred) {
    bool ok = false;
    const int hour = occurred.mid(11, 2).toInt(&ok);
    return ok && hour >= 0 && hour < 24 ? hour : -1;
}

} // namespace

AnswerTimes answerTimes(const std::vector<HistoryEvent>& events) {
    std::vector<const HistoryEvent*> pointers;
    pointers.reserve(events.size());
    for (const HistoryEvent& event : events) {
        pointers.push_back(&event);
    }
    return answerTimes(pointers);
}

AnswerTimes answerTimes(const std::vector<const HistoryEvent*>& given) {
    AnswerTimes result;
    std::vector<const HistoryEvent*> events = given;
    std::stable_sort(events.begin(), events.end(), [](const HistoryEvent* a, const HistoryEvent* b) {
        return a->occurred != b->occurred ? a->occurred < b->occurred : a->position < b->position;
    });
    result.events = static_cast<int>(events.size());
    for (const HistoryEvent* event : events) {
        if (event->occurred.isEmpty()) {
            continue;
        }
        if (result.from.isEmpty()) {
            result.from = event->occurred;
        }
        result.to = event->occurred;
    }

    struct Pending {
        TransmitterAnswers answers;
        std::vector<std::optional<qint64>> open; // times of the alarms not answered yet
        std::vector<qint64> times;
    };
    std::map<int, Pending> byNumber;
    for (const HistoryEvent* event : events) {
        if (!event->fromTransmitter()) {
            continue;
        }
        Pending& pending = byNumber[event->transmitter];
        TransmitterAnswers& answers = pending.answers;
        answers.number = event->transmitter + 1;
        ++answers.events;
        if (!event->name.isEmpty()) {
            answers.name = event->name;
        }
        if (event->lowBattery) {
            ++answers.lowBattery;
        }
        if (!event->alarm || event->occurred.isEmpty()) {
            continue;
        }
        const std::optional<qint64> at = secondsOf(event->occurred);
        if (*event->alarm) {
            ++answers.alarms;
            const int hour = hourOf(event->occurred);
            if (hour >= 0) {
                ++result.alarmsByHour[static_cast<size_t>(hour)];
            }
            pending.open.push_back(at);
            continue;
        }
        for (const std::optional<qint64>& alarmAt : pending.open) {
            ++answers.answered;
            if (alarmAt && at) {
                pending.times.push_back(*at - *alarmAt);
            }
        }
        pending.open.clear();
    }
    for (auto& [number, pending] : byNumber) {
        TransmitterAnswers answers = pending.answers;
        answers.unanswered = answers.alarms - answers.answered;
        answers.medianSeconds = median(pending.times);
        if (!pending.times.empty()) {
            answers.longestSeconds = *std::max_element(pending.times.begin(), pending.times.end());
        }
        result.transmitters.push_back(answers);
    }
    return result;
}
