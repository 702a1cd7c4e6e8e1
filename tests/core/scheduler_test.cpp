/*
 * Checks two schedulers. ManualScheduler moves its clock only when advance or advanceUntil is
 * called and fires due timers in time order; QtScheduler fires its timers from the Qt event loop.
 * Callbacks may schedule and cancel timers while the clock runs, and an exception from one is
 * printed without stopping the others.
 */
#include "core/console.h"
#include "core/manual_scheduler.h"
#include "core/qt_scheduler.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(ManualScheduler, FiresTimersInTimeOrderAsTheClockPasses) {
    ManualScheduler clock;
    QStringList fired;
    const qint64 start = clock.nowMs();
    clock.singleShot(300, [&] { fired << "300"; });
    clock.singleShot(100, [&] { fired << "100"; });
    clock.singleShot(100, [&] { fired << "100 second"; });
    const auto repeating =
        clock.repeating(250, [&] { fired << QString("every 250 at %1").arg(clock.nowMs() - start); });

    clock.advance(99);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1);
    // Two timers due at the same time fire in the order they were scheduled.
    EXPECT_EQ(fired, QStringList({"100", "100 second"}));
    clock.advance(400);
    // Advancing from 100 to 500 fires everything due in between in time order, and the repeating
    // timer sees the clock at its own due times, 250 and 500.
    EXPECT_EQ(fired, QStringList({"100", "100 second", "every 250 at 250", "300", "every 250 at 500"}));
    EXPECT_EQ(clock.nowMs() - start, 500);

    clock.cancel(repeating);
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 5);
    EXPECT_FALSE(clock.hasPending());
}

TEST(ManualScheduler, CallbacksMayScheduleAndCancelAndAnErrorDoesNotStopTheClock) {
    ManualScheduler clock;
    ConsoleCapture console;
    QStringList fired;
    Scheduler::TimerId later = 0;
    clock.post([&] {
        fired << "posted";
        clock.singleShot(10, [&] { fired << "chained"; });
        later = clock.singleShot(20, [&] { fired << "cancelled"; });
    });
    clock.singleShot(5, [&] {
        clock.cancel(later);
        throw std::runtime_error("broken callback");
    });
    // The posted callback runs first and schedules timers at 10 and 20. The timer at 5 cancels the
    // one at 20 before it throws, so only 'chained' follows.
    clock.advance(100);
    EXPECT_EQ(fired, QStringList({"posted", "chained"}));
    EXPECT_TRUE(console.contains("Error :  broken callback"));
}

TEST(ManualScheduler, AdvanceUntilStopsAtTheConditionOrTheLimit) {
    ManualScheduler clock;
    bool done = false;
    clock.singleShot(40, [&] { done = true; });
    EXPECT_TRUE(clock.advanceUntil([&] { return done; }, 1000, 10));
    // The condition never turns true, so the call returns false once the 50 ms limit is reached.
    EXPECT_FALSE(clock.advanceUntil([] { return false; }, 50, 10));
}

TEST(QtScheduler, RunsOneShotAndRepeatingTimersOnTheEventLoop) {
    QtScheduler scheduler;
    int ticks = 0;
    bool once = false;
    const auto repeating = scheduler.repeating(5, [&] { ++ticks; });
    const auto cancelled = scheduler.singleShot(10, [&] { ADD_FAILURE() << "a cancelled timer fired"; });
    scheduler.singleShot(20, [&] { once = true; });
    scheduler.cancel(cancelled);

    QElapsedTimer elapsed;
    elapsed.start();
    while (!(once && ticks >= 3) && elapsed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    scheduler.cancel(repeating);
    EXPECT_TRUE(once);
    EXPECT_GE(ticks, 3);
}
