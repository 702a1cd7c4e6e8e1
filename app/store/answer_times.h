#pragma once

#include "store/history_event.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// How quickly alarms were answered. An alarm of a transmitter is answered by the next restore of
// the same transmitter after it (so two alarms before one restore are both answered by it, each
// from its own time); an alarm with no restore after it is unanswered. Only events of a
// transmitter with a known time and alarm/restore count; the pager's own events never do.
struct TransmitterAnswers {
    int number = 0; // 1-based, as the screens show it
    QString name;   // the name of its latest event
    int events = 0;
    int alarms = 0;
    int answered = 0;
    int unanswered = 0;
    int lowBattery = 0;                  // its events with the low-battery flag
    std::optional<double> medianSeconds; // the mean of the two middle ones for an even count
    std::optional<qint64> longestSeconds;
};

struct AnswerTimes {
    // Transmitters with at least one event, in number order.
    std::vector<TransmitterAnswers> transmitters;
    // Alarms by the hour of the day they came in (0..23).
    std::array<int, 24> alarmsByHour{};
    QString from; // earliest and latest event time of the events given; empty without one
    QString to;
    int events = 0;
};

AnswerTimes answerTimes(const std::vector<const HistoryEvent*>& events);
// As above, counting only the events `counted` takes (a filter's period, kinds or text); the
// others only answer: a counted alarm is answered by the next restore of its transmitter,
// counted or not, so an alarm of a period answered after the period's end is answered.
AnswerTimes answerTimes(const std::vector<const HistoryEvent*>& events,
                        const std::function<bool(const HistoryEvent&)>& counted);
AnswerTimes answerTimes(const std::vector<HistoryEvent>& events);
