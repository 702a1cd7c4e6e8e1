#include "link/work_loop.h"

#include "core/console.h"
#include "core/error_guard.h"
#include "core/scheduler.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "link/communication.h"
#include "link/ended_work.h"
#include "link/firmware_states.h"
#include "link/image_exchange.h"
#include "link/learn_report.h"
#include "link/operation_clock.h"
#include "link/serial_link.h"

#include <optional>

namespace linkEvents {
std::function<void()> identified;
std::function<void()> blockDone;
std::function<void()> imageRead;
std::function<void()> saveCompleted;
std::function<void(const QString&)> loopEnded;
} // namespace linkEvents

namespace linkHooks {
std::function<void()>& imageReceived() {
    static std::function<void()> hook;
    return hook;
}
std::function<void(const QByteArray&)>& learnReportReceived() {
    static std::function<void(const QByteArray&)> hook;
    return hook;
}
std::function<void()>& writeConfirmed() {
    static std::function<void()> hook;
    return hook;
}
std::function<QString(const QByteArray&, const QByteArray&)>& writeReadBack() {
    static std::function<QString(const QByteArray&, const QByteArray&)> hook;
    return hook;
}
std::function<void()>& connectionChanged() {
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& connectionEnded() {
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& firmwareUpdated() {
    static std::function<void()> hook;
    return hook;
}
} // namespace linkHooks

namespace communication {

namespace {

bool _loopRunning = false;
std::optional<Scheduler::TimerId> _nextPass;
bool _pausing = false;
bool _inPass = false;

// Passes that ask for the next one at once run in the same turn, up to this many in a row
// (an answer's pass and the next request's pass), so a reply costs no extra turn of the event
// loop; past it the next pass is queued, so other handlers still get their turn.
constexpr int atOnceChain = 4;

void runPass();

void scheduleNextPass(qint64 delayMs) {
    _pausing = delayMs > 0;
    _nextPass = scheduler().singleShot(delayMs, runPass);
}

void endLoop(const QString& failure) {
    _loopRunning = false;
    _nextPass.reset();
    endedWork::note();
    operationClock::end();
    if (!failure.isEmpty()) {
        // The connection is no longer running: close it and tell the user why, and what the
        // read or write it cut had done.
        disconnect();
        const QString done = endedWork::take();
        userDialogs().showAlert(appNameText(), done.isEmpty() ? failure : failure + "\n\n" + done);
    } else {
        endedWork::forget();
    }
    if (linkEvents::loopEnded) {
        linkEvents::loopEnded(failure);
    }
}

LoopStep onePass() {
    const QString overdue = operationClock::overdueText();
    if (!overdue.isEmpty()) {
        console::printLine("Operation time-out: " + overdue);
        return LoopStep::end(overdue);
    }
    try {
        return handleState(_currentSerialState);
    } catch (const std::exception& error) {
        errorGuard::report(error);
        return LoopStep::end(I18Manager::getStringOr("txtConnectionStopped", "The connection stopped: %1")
                                 .arg(QString::fromUtf8(error.what())));
    }
}

void runPass() {
    _nextPass.reset();
    _inPass = true;
    LoopStep step = onePass();
    for (int chained = 1; step.kind == LoopStep::Kind::AtOnce && chained < atOnceChain; ++chained) {
        step = onePass();
    }
    _inPass = false;
    switch (step.kind) {
    case LoopStep::Kind::End:
        endLoop(step.failure);
        break;
    case LoopStep::Kind::AtOnce:
        scheduleNextPass(0);
        break;
    case LoopStep::Kind::Pause:
        scheduleNextPass(step.pauseMs);
        break;
    }
}

} // namespace

QString appNameText() {
    return I18Manager::getStringOr("AppName", "Vexo Tools");
}

void doWork(std::function<void()> refresh) {
    refreshCallback = std::move(refresh);
    if (_loopRunning) {
        return;
    }
    console::printLine("doWork");
    _loopRunning = true;
    scheduleNextPass(0);
}

bool workLoopRunning() { return _loopRunning; }

void wakeWorkLoop() {
    if (!_loopRunning || !_nextPass || !_pausing) {
        return;
    }
    scheduler().cancel(*_nextPass);
    scheduleNextPass(0);
}

void runWaitingPassNow() {
    if (!_loopRunning || !_nextPass || !_pausing || _inPass) {
        return;
    }
    scheduler().cancel(*_nextPass);
    runPass();
}

void saveProgrammingData() {
    console::printLine("saveProgrammingData");
    if (firmwareUpdateRunning()) {
        console::printLine("Save refused: a firmware update is running");
        return;
    }
    // A learn report waiting for the keep-alive pass would be overwritten by the first
    // acknowledgement: take it now.
    if (rxFrame && takeLearnReport(*rxFrame)) {
        rxFrame.reset();
    }
    writeFrameNo = 0;
    beginWrite();
    operationClock::begin(operationClock::Operation::write);
    _currentSerialState = SerialStates::COMSTATE_SEND_DATA;
    wakeWorkLoop();
}

} // namespace communication
