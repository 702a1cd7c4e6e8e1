#include "link/link_timeouts.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/communication.h"
#include "link/serial_link.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace communication {

namespace {
std::vector<Scheduler::TimerId> _retryTimers;

void forgetRetryTimer(Scheduler::TimerId id) {
    _retryTimers.erase(std::remove(_retryTimers.begin(), _retryTimers.end(), id), _retryTimers.end());
}
} // namespace

int canRetry() {
    if (_prevSerialState != _currentSerialState) {
        retryTicks = 0;
        retryRounds = 0;
        retryTimeout(retryChainStartMs);
        _prevSerialState = _currentSerialState;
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

int retryOrGiveUp(SerialStates requestState) {
    const int verdict = canRetry();
    if (verdict == 0) {
        _currentSerialState = requestState;
    } else if (verdict == 1) {
        cancelRetryTimers();
        _currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    }
    return verdict;
}

void retryTimeout(int ms) {
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = scheduler().singleShot(ms, [id] {
        forgetRetryTimer(*id);
        handleRetryTimeout();
    });
    _retryTimers.push_back(*id);
}

void handleRetryTimeout() {
    ++retryTicks;
    if (retryTicks < retryTicksForRepeat) {
        retryTimeout(retryChainStepMs);
    }
}

void cancelRetryTimers() {
    for (const Scheduler::TimerId id : _retryTimers) {
        scheduler().cancel(id);
    }
    _retryTimers.clear();
}

void startRequestRetries(int firstMs) {
    cancelRetryTimers();
    retryTicks = 0;
    retryTimeout(firstMs);
}

bool wait() {
    _endTime = scheduler().nowMs();
    if (_endTime - _startTime > keepAliveSpacingMs) {
        _startTime = _endTime;
        return true;
    }
    return false;
}

void createCommunicationTimer() {
    cancelCommunicationTimer();
    communicationTimer = scheduler().repeating(communicationTimerPeriodMs, handleCommunicationTimeout);
}

void cancelCommunicationTimer() {
    if (communicationTimer) {
        scheduler().cancel(*communicationTimer);
        communicationTimer.reset();
    }
}

void handleCommunicationTimeout() {
    if (_endTime - _startComTime <= communicationTimeoutMs) {
        return;
    }
    if (_currentSerialState == SerialStates::COMSTATE_IDLE || _currentSerialState == SerialStates::COMSTATE_DISCONNECT) {
        return;
    }
    console::printLine("Communication timeout expire. Disconnect device.");
    noteLinkFailure(I18Manager::getStringOr("txtDeviceStoppedAnswering",
                                            "The device stopped answering, so the connection was ended. Check the "
                                            "cable and the device's power, then connect again."));
    if (_port && !_port->isOpen()) {
        disconnect();
    }
    _currentSerialState = SerialStates::COMSTATE_DISCONNECT;
    cancelCommunicationTimer();
}

} // namespace communication
