#include "link/startup_watchdog.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "link/communication.h"

void scheduleTimeout(int milliseconds) { scheduler().singleShot(milliseconds, handleTimeout); }

void handleTimeout() {
    using namespace communication;
    if (_waitResonse != WaitResonse::WAITING) {
        return;
    }
    _currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
    _waitResonse = WaitResonse::NOT_WAITING;
    console::printLine("Connection closed from handleTimeout!");
}
