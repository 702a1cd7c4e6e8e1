/*
 * Keeps the single program-wide scheduler and creates a QtScheduler on first use when none was
 * installed.
 */
#include "core/scheduler.h"

#include "core/qt_scheduler.h"

namespace {
std::unique_ptr<Scheduler> _scheduler;
}

Scheduler& scheduler() {
    if (!_scheduler) {
        _scheduler = std::make_unique<QtScheduler>();
    }
    return *_scheduler;
}

void installScheduler(std::unique_ptr<Scheduler> replacement) {
    _scheduler = std::move(replacement);
}
