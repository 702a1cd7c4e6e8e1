#pragma once

#include "link/communication.h"
#include "link/work_loop.h"

// Shared by the passes of the work loop's states. UI thread.
namespace communication {

// The next pass, after the usual pause between passes.
inline LoopStep nextStep() { return LoopStep::pause(stepDelay); }

// The port was given up (COMSTATE_DISCONNECT).
inline bool connectionEnded() { return _currentSerialState == SerialStates::COMSTATE_DISCONNECT; }

} // namespace communication
