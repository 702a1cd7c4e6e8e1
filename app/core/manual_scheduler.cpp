/*
 * Runs a test clock. singleShot and repeating store timers with their due time in a map ordered by
 * id. advance repeatedly picks the earliest timer due by its target, moves the clock to it and
 * runs the callback under the error guard.
 */
#include "core/manual_scheduler.h"

#include "core/error_guard.h"

ManualScheduler::ManualScheduler(qint64 startMs) : _nowMs(startMs) {}

qint64 ManualScheduler::defaultStartMs() {
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch();
}

Scheduler::TimerId ManualScheduler::singleShot(qint64 delayMs, Callback callback) {
    // A negative delay counts as 0, so the timer is due at once and runDue fires it.
    return add(_nowMs + std::max<qint64>(delayMs, 0), 0, std::move(callback));
}

Scheduler::TimerId ManualScheduler::repeating(qint64 intervalMs, Callback callback) {
    // An interval below 1 becomes 1, because an interval of 0 is how add marks a one-shot timer.
    const qint64 interval = std::max<qint64>(intervalMs, 1);
    return add(_nowMs + interval, interval, std::move(callback));
}

void ManualScheduler::cancel(TimerId id) {
    _timers.erase(id);
}

Scheduler::TimerId ManualScheduler::add(qint64 dueMs, qint64 intervalMs, Callback callback) {
    const TimerId id = _nextId++;
    _timers.emplace(id, Timer{dueMs, intervalMs, std::move(callback)});
    return id;
}

void ManualScheduler::advance(qint64 ms) {
    // The search restarts after each callback, which may add or cancel timers; a timer added by a
    // callback and due before target fires in this same call.
    const qint64 target = _nowMs + std::max<qint64>(ms, 0);
    for (;;) {
        // Earliest due timer; ids grow with start order, so the first found wins a tie.
        auto next = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            if (it->second.dueMs <= target &&
                (next == _timers.end() || it->second.dueMs < next->second.dueMs)) {
                next = it;
            }
        }
        if (next == _timers.end()) {
            break;
        }
        _nowMs = std::max(_nowMs, next->second.dueMs);
        // The callback is copied out first, since erasing a one-shot timer destroys the stored
        // one.
        Callback callback = next->second.callback;
        if (next->second.intervalMs > 0) {
            next->second.dueMs += next->second.intervalMs;
        } else {
            _timers.erase(next);
        }
        errorGuard::run(callback);
    }
    _nowMs = target;
}

bool ManualScheduler::advanceUntil(const std::function<bool()>& condition, qint64 maxMs, qint64 stepMs) {
    // The condition is checked before each step, so one already true returns true without moving
    // the clock. With maxMs 10 and stepMs 3 there are steps at 0, 3, 6 and 9, 12 ms in all, then
    // false.
    for (qint64 passed = 0; !condition(); passed += stepMs) {
        if (passed >= maxMs) {
            return false;
        }
        advance(stepMs);
    }
    return true;
}
