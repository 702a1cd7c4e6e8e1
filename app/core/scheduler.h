#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

// All time of the program goes through one Scheduler: the clock, one-shot and repeating
// timers and deferred continuations. Callbacks run on the UI thread, one at a time, inside
// the global error guard. The program uses the Qt scheduler; tests use the manual one.
class Scheduler {
public:
    using TimerId = quint64;
    using Callback = std::function<void()>;

    virtual ~Scheduler() = default;

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    // Runs the callback once, delayMs milliseconds from now (0: at the next turn).
    virtual TimerId singleShot(qint64 delayMs, Callback callback) = 0;
    // Runs the callback every intervalMs milliseconds (at least 1) until cancelled.
    virtual TimerId repeating(qint64 intervalMs, Callback callback) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;

    // Local date and time of the clock.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
    // A continuation queued behind the work that is running now.
    TimerId post(Callback callback) { return singleShot(0, std::move(callback)); }
};

// The program's scheduler; a Qt scheduler is created on first use unless one was installed.
Scheduler& scheduler();
// Installs a scheduler (tests install a ManualScheduler before anything else runs).
void installScheduler(std::unique_ptr<Scheduler> replacement);
