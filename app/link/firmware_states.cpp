#include "link/firmware_states.h"

#include "core/console.h"
#include "link/communication.h"

LoopStep handleFirmwareState(SerialStates state) {
    // Filled in with the firmware update; until then these states only wait.
    console::printLine(stateName(state));
    return LoopStep::pause(communication::stepDelay);
}
