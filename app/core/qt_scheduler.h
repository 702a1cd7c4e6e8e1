#pragma once

#include "core/scheduler.h"

#include <QHash>

class QTimer;

// Scheduler on the Qt event loop of the thread that creates it (the UI thread).
class QtScheduler : public Scheduler {
public:
    QtScheduler() = default;
    ~QtScheduler() override;

    qint64 nowMs() const override;
    TimerId singleShot(qint64 delayMs, Callback callback) override;
    TimerId repeating(qint64 intervalMs, Callback callback) override;
    void cancel(TimerId id) override;

private:
    TimerId start(qint64 intervalMs, bool once, Callback callback);

    QHash<TimerId, QTimer*> _timers;
    TimerId _nextId = 1;
};
