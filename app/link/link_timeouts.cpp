/*
 * Runs Connection's retries, keep-alive pacing and communication time-out on scheduler timers. A
 * chain of single-shot timers raises retryTicks up to retryTicksForRepeat, and canRetry reads that
 * count to decide between waiting, repeating the request and giving up. wait() paces keep-alives
 * and records endTime, which the 20 ms repeating timer compares with startComTime.
 */
#include "link/link_timeouts.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"

#include <algorithm>
#include <memory>
#include <vector>

// Returns -1 to keep waiting, 0 to repeat the request (a round is counted) or 1 to give up; a
// changed state restarts the chain, whose ticks reach 3 after 500 + 1000 + 1000 = 2500 ms.
int Connection::canRetry() {
    if (prevSerialState != currentSerialState) {
        retryTicks = 0;
        retryRounds = 0;
        retryTimeout(retryChainStartMs);
        prevSerialState = currentSerialState;
        return -1;
    }
    if (retryTicks >= retryTicksForRepeat) {
        ++retryRounds;
        return 0;
    }
    if (retryRounds >= retryRoundsForGiveUp) {
        retryRounds = 0;
        return 1;
    }
    return -1;
}

int Connection::retryOrGiveUp(SerialStates requestState) {
    const int verdict = canRetry();
    if (verdict == 0) {
        currentSerialState = requestState;
    } else if (verdict == 1) {
        cancelRetryTimers();
        currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    }
    return verdict;
}

void Connection::retryTimeout(int ms) {
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = scheduler().singleShot(ms, [this, id] {
        _retryTimers.erase(std::remove(_retryTimers.begin(), _retryTimers.end(), *id), _retryTimers.end());
        handleRetryTimeout();
    });
    _retryTimers.push_back(*id);
}

void Connection::handleRetryTimeout() {
    ++retryTicks;
    if (retryTicks < retryTicksForRepeat) {
        retryTimeout(retryChainStepMs);
    }
}

void Connection::cancelRetryTimers() {
    for (const Scheduler::TimerId id : _retryTimers) {
        scheduler().cancel(id);
    }
    _retryTimers.clear();
}

// Cancelling first keeps a single chain running; with initRetryFirstMs the third tick comes 3000 +
// 1000 + 1000 = 5000 ms after the call.
void Connection::startRequestRetries(int firstMs) {
    cancelRetryTimers();
    retryTicks = 0;
    retryTimeout(firstMs);
}

bool Connection::wait() {
    // endTime is only refreshed here, so handleCommunicationTimeout measures up to the last call
    // of wait(), not up to the present.
    endTime = scheduler().nowMs();
    if (endTime - startTime > keepAliveSpacingMs) {
        startTime = endTime;
        return true;
    }
    return false;
}

void Connection::createCommunicationTimer() {
    cancelCommunicationTimer();
    communicationTimer =
        scheduler().repeating(communicationTimerPeriodMs, [this] { handleCommunicationTimeout(); });
}

void Connection::cancelCommunicationTimer() {
    if (communicationTimer) {
        scheduler().cancel(*communicationTimer);
        communicationTimer.reset();
    }
}

void Connection::handleCommunicationTimeout() {
    if (endTime - startComTime <= communicationTimeoutMs) {
        return;
    }
    if (currentSerialState == SerialStates::COMSTATE_IDLE ||
        currentSerialState == SerialStates::COMSTATE_DISCONNECT) {
        return;
    }
    console::printLine("Communication timeout expire. Disconnect device.");
    noteLinkFailure(I18Manager::getStringOr(
        "txtDeviceStoppedAnswering", "The device stopped answering, so the connection was ended. Check the "
                                     "cable and the device's power, then connect again."));
    if (serialPort && !serialPort->isOpen()) {
        disconnect();
    }
    currentSerialState = SerialStates::COMSTATE_DISCONNECT;
    cancelCommunicationTimer();
}
