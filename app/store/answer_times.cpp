/*
 * Works out, for a list of pager history events, how many alarms each transmitter raised and how
 * long they took to be answered, plus alarms per hour of the day and the span of event times. The
 * main overload copies the pointers and sorts them by stored time, then position. It then makes
 * two passes over that order, both using the same per-event counted flags. The first pass totals
 * the counted events and their earliest and latest times. The second keeps a Pending record per
 * transmitter, where counted alarms wait in `open` until a later restore of the same transmitter
 * answers them all at once and turns their waits into seconds. Finally each record is closed into
 * a TransmitterAnswers with its unanswered count, median and longest wait.
 */
#include "store/answer_times.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace {

// "YYYY-MM-DDTHH:MM:SS" as seconds from a fixed day; nothing when it is no valid time. Pager
// times are wall-clock times without a zone, counted as such, so no change to or from summer
// time falls between two of them. (Read by hand: QDateTime's parser would take most of the time
// of a filter change over 100,000 events.)
std::optional<qint64> secondsOf(const QString& occurred) {
    // Anything but the exact 19-character shape is refused before any digit is read.
    if (occurred.size() != 19) {
        return std::nullopt;
    }
    // Reads `digits` characters from `from` as a decimal number, or -1 at the first non-digit;
    // that -1 then fails the hour, minute and second range checks, or makes the date invalid.
    const auto number = [&occurred](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const QChar c = occurred.at(i);
            if (c < '0' || c > '9') {
                return -1;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    // The separators at 4, 7, 10, 13 and 16 are never looked at; only the digit fields are.
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    // The day count makes times on different days comparable: 23:59:50 on one day and 00:00:10 on
    // the next differ by 86400 - 86390 = 20 seconds. The product is taken as qint64, so it does
    // not overflow int.
    return day.toJulianDay() * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<double> median(std::vector<qint64> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    // For an even count the two middle values are averaged: {40, 10, 30, 20} sorts to {10, 20, 30,
    // 40}, middle is 2, and the median is (20 + 30) / 2 = 25.
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return static_cast<double>(values[middle]);
    }
    return (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) / 2.0;
}

int hourOf(const QString& occurred) {
    bool ok = false;
    // Read apart from secondsOf, so an alarm whose full time does not parse can still be counted
    // in its hour when characters 11 and 12 are a valid hour.
    const int hour = occurred.mid(11, 2).toInt(&ok);
    return ok && hour >= 0 && hour < 24 ? hour : -1;
}

} // namespace

// The pointers point into the caller's vector and are used only during this call.
AnswerTimes answerTimes(const std::vector<HistoryEvent>& events) {
    std::vector<const HistoryEvent*> pointers;
    pointers.reserve(events.size());
    for (const HistoryEvent& event : events) {
        pointers.push_back(&event);
    }
    return answerTimes(pointers);
}

AnswerTimes answerTimes(const std::vector<const HistoryEvent*>& given) {
    // Every event is counted, so every event also takes part in answering.
    return answerTimes(given, [](const HistoryEvent&) { return true; });
}

AnswerTimes answerTimes(const std::vector<const HistoryEvent*>& given,
                        const std::function<bool(const HistoryEvent&)>& counted) {
    AnswerTimes result;
    // Sorting a copy leaves the caller's order alone.
    std::vector<const HistoryEvent*> events = given;
    const auto earlier = [](const HistoryEvent* a, const HistoryEvent* b) {
        return a->occurred != b->occurred ? a->occurred < b->occurred : a->position < b->position;
    };
    // historyStore::events reads rows ordered by occurred, then position, which is this same
    // order, so the sort is usually skipped; stable_sort keeps the given order of equal keys.
    // Events with no time sort first.
    if (!std::is_sorted(events.begin(), events.end(), earlier)) {
        std::stable_sort(events.begin(), events.end(), earlier);
    }
    std::vector<bool> isCounted;
    isCounted.reserve(events.size());
    // isCounted[i] belongs to events[i] and is reused by the second pass, so `counted` runs once
    // per event.
    for (const HistoryEvent* event : events) {
        isCounted.push_back(counted(*event));
        if (!isCounted.back()) {
            continue;
        }
        ++result.events;
        if (event->occurred.isEmpty()) {
            continue;
        }
        // The stored "YYYY-MM-DDTHH:MM:SS" text sorts like the time, so the first non-empty time
        // is the earliest one and the last is the latest.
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
    for (size_t i = 0; i < events.size(); ++i) {
        const HistoryEvent* event = events[i];
        // Pager events are skipped. An uncounted event is also skipped while its transmitter has
        // no counted event yet, because it then has no open alarm to answer.
        if (!event->fromTransmitter() || (!isCounted[i] && byNumber.count(event->transmitter) == 0)) {
            continue;
        }
        Pending& pending = byNumber[event->transmitter];
        TransmitterAnswers& answers = pending.answers;
        if (isCounted[i]) {
            // Only counted events set the number, name and tallies, so a transmitter seen only
            // through uncounted restores never gets a record.
            answers.number = event->transmitter + 1;
            ++answers.events;
            if (!event->name.isEmpty()) {
                answers.name = event->name;
            }
            if (event->lowBattery) {
                ++answers.lowBattery;
            }
        }
        // Events with an unknown alarm/restore state or with no time neither open nor answer an
        // alarm.
        if (!event->alarm || event->occurred.isEmpty()) {
            continue;
        }
        const std::optional<qint64> at = secondsOf(event->occurred);
        if (*event->alarm) {
            if (isCounted[i]) {
                ++answers.alarms;
                const int hour = hourOf(event->occurred);
                if (hour >= 0) {
                    ++result.alarmsByHour[static_cast<size_t>(hour)];
                }
                // The alarm waits with no time when its time does not parse; a later restore still
                // answers it but adds no wait.
                pending.open.push_back(at);
            }
            continue;
        }
        // A restore answers the counted alarms before it, counted itself or not (one after the
        // end of a period answers an alarm inside it).
        for (const std::optional<qint64>& alarmAt : pending.open) {
            ++answers.answered;
            if (alarmAt && at) {
                pending.times.push_back(*at - *alarmAt);
            }
        }
        pending.open.clear();
    }
    // std::map visits the transmitters by ascending 0-based number, which gives the order that
    // `transmitters` promises.
    for (auto& [number, pending] : byNumber) {
        TransmitterAnswers answers = pending.answers;
        // Only counted alarms ever enter `open`, so this is the number of counted alarms still
        // open at the end.
        answers.unanswered = answers.alarms - answers.answered;
        answers.medianSeconds = median(pending.times);
        if (!pending.times.empty()) {
            answers.longestSeconds = *std::max_element(pending.times.begin(), pending.times.end());
        }
        result.transmitters.push_back(answers);
    }
    return result;
}
