#include "link/startup_watchdog.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "link/communication.h"

void scheduleTimeout(int milliseconds) { scheduler().singleShot(milliseconds, handleTimeout); }

void handleTimeout() {
    using namespace communication;
    // Only an unanswered identification request of the first attempt: once a device answered,
    // the retry limits and the operation time-outs end what stalls.
    if (_waitResponse != WaitResponse::WAITING || _currentSerialState != SerialStates::COMSTATE_WAIT_INIT_RESP ||
        identifiedSinceStart) {
        return;
    }
    _currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
    _waitResponse = WaitResponse::NOT_WAITING;
    console::printLine("Connection closed from handleTimeout!");
}
