#pragma once

#include "link/work_loop.h"

// One pass of a firmware update state (COMSTATE_INIT_FWUPDATE to COMSTATE_FU_ERROR).
LoopStep handleFirmwareState(SerialStates state);
