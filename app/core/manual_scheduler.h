#pragma once

#include "core/scheduler.h"

#include <map>

// A scheduler whose clock moves only when told to. Timers fire in time order (ties in the
// order they were started) while advance() passes their due time, so tests never sleep.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(qint64 startMs = defaultStartMs());

    qint64 nowMs() const override { return _nowMs; }
    TimerId singleShot(qint64 delayMs, Callback callback) override;
    TimerId repeating(qint64 intervalMs, Callback callback) override;
    void cancel(TimerId id) override;

    // Moves the clock forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms);
    // Fires what is due now (zero-delay continuations included).
    void runDue() { advance(0); }
    // Advances in steps of stepMs until the condition holds or maxMs have passed; returns the condition.
    bool advanceUntil(const std::function<bool()>& condition, qint64 maxMs, qint64 stepMs = 1);
    bool hasPending() const { return !_timers.empty(); }

    // 1 March 2026, 10:00 local time.
    static qint64 defaultStartMs();

private:
    struct Timer {
        qint64 dueMs;
        qint64 intervalMs; // 0 for one-shot timers
        Callback callback;
    };
    TimerId add(qint64 dueMs, qint64 intervalMs, Callback callback);

    qint64 _nowMs;
    TimerId _nextId = 1;
    std::map<TimerId, Timer> _timers;
};
