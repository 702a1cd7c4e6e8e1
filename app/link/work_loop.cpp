#include "link/work_loop.h"

#include "core/console.h"
#include "core/error_guard.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/frames.h"

#include <optional>

namespace {

// Passes that ask for the next one at once run in the same turn, up to this many in a row
// (an answer's pass and the next request's pass), so a reply costs no extra turn of the event
// loop; past it the next pass is queued, so other handlers still get their turn.
constexpr int atOnceChain = 4;

} // namespace

void Connection::scheduleNextPass(qint64 delayMs) {
    _pausing = delayMs > 0;
    _nextPass = scheduler().singleShot(delayMs, [this] { runPass(); });
}

void Connection::noteEndedWork() {
    using Operation = OperationClock::Operation;
    const Operation running = operationClock.running();
    if (running == Operation::read) {
        _endedWork.note(running, readFrameNo, (programDataSize + frames::blockSize - 1) / frames::blockSize);
    } else {
        _endedWork.note(running, writeFrameNo, blocksToWrite());
    }
}

void Connection::endLoop(const QString& failure) {
    _loopRunning = false;
    _nextPass.reset();
    noteEndedWork();
    operationClock.end();
    if (!failure.isEmpty()) {
        // The connection is no longer running: close it and tell the user why, and what the
        // read or write it cut had done.
        disconnect();
        const QString done = _endedWork.take();
        _listener.alert(appNameText(), done.isEmpty() ? failure : failure + "\n\n" + done);
    } else {
        _endedWork.forget();
    }
    _listener.loopEnded(failure);
}

LoopStep Connection::onePass() {
    const QString overdue = operationClock.overdueText();
    if (!overdue.isEmpty()) {
        console::printLine("Operation time-out: " + overdue);
        return LoopStep::end(overdue);
    }
    try {
        return handleState(currentSerialState);
    } catch (const std::exception& error) {
        errorGuard::report(error);
        return LoopStep::end(I18Manager::getStringOr("txtConnectionStopped", "The connection stopped: %1")
                                 .arg(QString::fromUtf8(error.what())));
    }
}

void Connection::runPass() {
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

QString appNameText() {
    return I18Manager::getStringOr("AppName", "Vexo Tools");
}

void Connection::doWork(std::function<void()> refresh) {
    refreshCallback = std::move(refresh);
    if (_loopRunning) {
        return;
    }
    console::printLine("doWork");
    _loopRunning = true;
    scheduleNextPass(0);
}

void Connection::wakeWorkLoop() {
    if (!_loopRunning || !_nextPass || !_pausing) {
        return;
    }
    scheduler().cancel(*_nextPass);
    scheduleNextPass(0);
}

void Connection::runWaitingPassNow() {
    if (!_loopRunning || !_nextPass || !_pausing || _inPass) {
        return;
    }
    scheduler().cancel(*_nextPass);
    runPass();
}

void Connection::saveProgrammingData() {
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
    operationClock.begin(OperationClock::Operation::write);
    currentSerialState = SerialStates::COMSTATE_SEND_DATA;
    wakeWorkLoop();
}

bool Connection::frameSumAccepted(const QByteArray& frame) const {
    if (!checksumsChecked || frames::sumMatches(frame)) {
        return true;
    }
    console::printLine("Frame checksum is not correct, dropped: " + frames::toHex(frame));
    return false;
}

bool Connection::takeLearnReport(const QByteArray& frame) {
    if (frames::codeOf(frame) != frames::CMD_LEARN_RESP) {
        return false;
    }
    console::printLine("CMD_LEARN_RESP");
    if (frameSumAccepted(frame)) {
        _listener.learnReportReceived(frame);
    }
    return true;
}

void Connection::handleStartupTimeout() {
    // Only an unanswered identification request of the first attempt: once a device answered,
    // the retry limits and the operation time-outs end what stalls.
    if (waitResponse != WaitResponse::WAITING ||
        currentSerialState != SerialStates::COMSTATE_WAIT_INIT_RESP || identifiedSinceStart) {
        return;
    }
    currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
    waitResponse = WaitResponse::NOT_WAITING;
    console::printLine("Connection closed from handleTimeout!");
}
