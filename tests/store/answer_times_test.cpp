#include "store/answer_times.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

HistoryEvent event(const char* occurred, int transmitter, int edge, bool lowBattery = false, int code = 1) {
    static int position = 0;
    HistoryEvent made;
    made.position = position++;
    made.occurred = occurred;
    made.transmitter = transmitter;
    made.name = transmitter >= 0 ? QString("Room %1").arg(transmitter + 1) : QString();
    made.code = code;
    if (edge >= 0) {
        made.alarm = edge == 1;
    }
    made.lowBattery = lowBattery;
    return made;
}

constexpr int alarmEdge = 1;
constexpr int restore = 0;
constexpr int unknown = -1;

} // namespace

TEST(AnswerTimes, AHandMadeLogbookGivesExactFigures) {
    std::vector<HistoryEvent> log{
        // Room 1: answered after 150 s; two alarms answered by one restore (300 s and 240 s);
        // a last alarm that nobody answered.
        event("2026-03-02T08:00:00", 0, alarmEdge),
        event("2026-03-02T08:02:30", 0, restore),
        event("2026-03-02T10:00:00", 0, alarmEdge),
        event("2026-03-02T10:01:00", 0, alarmEdge),
        event("2026-03-02T10:05:00", 0, restore),
        event("2026-03-02T23:59:00", 0, alarmEdge, true),
        // Room 3: a restore before any alarm answers nothing; 10 s and 40 s: median 25 s.
        event("2026-03-02T07:00:00", 2, restore),
        event("2026-03-02T14:00:00", 2, alarmEdge),
        event("2026-03-02T14:00:10", 2, restore),
        event("2026-03-02T14:30:00", 2, alarmEdge),
        event("2026-03-02T14:30:40", 2, restore, true),
        // Room 4: answered across midnight after 30 s; Room 1's restore never answers it.
        event("2026-03-01T23:59:50", 3, alarmEdge),
        event("2026-03-02T00:00:20", 3, restore),
        // Room 6: restores only; a line whose alarm/restore is unknown counts as an event only.
        event("2026-03-02T12:00:00", 5, restore),
        event("2026-03-02T12:10:00", 5, unknown),
        // The pager's own events (power down, battery) belong to no transmitter.
        event("2026-03-02T15:00:00", -1, alarmEdge, false, 11),
        event("2026-03-02T15:10:00", -1, restore, true, 9),
    };
    // The order given does not matter: time does.
    std::shuffle(log.begin(), log.end(), std::mt19937(7));
    const AnswerTimes times = answerTimes(log);

    struct Row {
        int number, events, alarms, answered, unanswered, lowBattery;
        std::optional<double> median;
        std::optional<qint64> longest;
    };
    const Row expected[] = {
        {1, 6, 4, 3, 1, 1, 240.0, 300},
        {3, 5, 2, 2, 0, 1, 25.0, 40},
        {4, 2, 1, 1, 0, 0, 30.0, 30},
        {6, 2, 0, 0, 0, 0, std::nullopt, std::nullopt},
    };
    ASSERT_EQ(times.transmitters.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TransmitterAnswers& got = times.transmitters[i];
        const Row& want = expected[i];
        EXPECT_EQ(got.number, want.number) << i;
        EXPECT_EQ(got.name, QString("Room %1").arg(want.number)) << i;
        EXPECT_EQ(got.events, want.events) << i;
        EXPECT_EQ(got.alarms, want.alarms) << i;
        EXPECT_EQ(got.answered, want.answered) << i;
        EXPECT_EQ(got.unanswered, want.unanswered) << i;
        EXPECT_EQ(got.lowBattery, want.lowBattery) << i;
        EXPECT_EQ(got.medianSeconds, want.median) << i;
        EXPECT_EQ(got.longestSeconds, want.longest) << i;
    }
    std::array<int, 24> hours{};
    hours[8] = 1;
    hours[10] = 2;
    hours[14] = 2;
    hours[23] = 2;
    EXPECT_EQ(times.alarmsByHour, hours);
    EXPECT_EQ(times.events, static_cast<int>(log.size()));
    EXPECT_EQ(times.from, "2026-03-01T23:59:50");
    EXPECT_EQ(times.to, "2026-03-02T23:59:00");
}

TEST(AnswerTimes, NoEventsGiveNoTransmittersAndAnEmptyPeriod) {
    const AnswerTimes times = answerTimes(std::vector<HistoryEvent>{});
    EXPECT_TRUE(times.transmitters.empty());
    EXPECT_TRUE(times.from.isEmpty());
    EXPECT_EQ(times.alarmsByHour, (std::array<int, 24>{}));
}
