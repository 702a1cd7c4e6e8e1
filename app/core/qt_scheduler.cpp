/*
 * Implements Scheduler with one heap QTimer per timer, kept in _timers by id until it is cancelled
 * or the scheduler is destroyed. Each callback runs inside the error guard.
 */
#include "core/qt_scheduler.h"

#include "core/error_guard.h"

#include <QTimer>

QtScheduler::~QtScheduler() {
    // Timers still in the hash are deleted here; cancelled ones have left it and are freed by
    // deleteLater.
    for (QTimer* timer : std::as_const(_timers)) {
        delete timer;
    }
}

qint64 QtScheduler::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

Scheduler::TimerId QtScheduler::singleShot(qint64 delayMs, Callback callback) {
    return start(delayMs, true, std::move(callback));
}

Scheduler::TimerId QtScheduler::repeating(qint64 intervalMs, Callback callback) {
    return start(std::max<qint64>(intervalMs, 1), false, std::move(callback));
}

void QtScheduler::cancel(TimerId id) {
    if (QTimer* timer = _timers.take(id)) {
        timer->stop();
        // deleteLater rather than delete, because a one-shot timer cancels itself from inside its
        // own timeout handler.
        timer->deleteLater();
    }
}

Scheduler::TimerId QtScheduler::start(qint64 intervalMs, bool once, Callback callback) {
    const TimerId id = _nextId++;
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(once);
    timer->setInterval(static_cast<int>(std::max<qint64>(intervalMs, 0)));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, once, callback = std::move(callback)]() {
        if (once) {
            // The one-shot timer leaves the hash before its callback, so the callback finds its id
            // already finished.
            cancel(id);
        }
        errorGuard::run(callback);
    });
    _timers.insert(id, timer);
    timer->start();
    return id;
}
