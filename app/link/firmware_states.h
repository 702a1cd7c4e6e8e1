#pragma once

#include "link/work_loop.h"

#include <functional>

// The firmware update: five states of the work loop that move the chosen file into the device's
// boot loader, stop-and-wait. UI thread.
namespace communication {

inline constexpr int firmwareAnswerTimeoutMs = 5000; // for CMD_FWUPDATE_RESP and each block or line
inline constexpr int firmwareResends = 3;            // the same block again (silence or NAK), at most
inline constexpr int firmwareFirstBlockPauseMs = 500;
inline constexpr int textLinePauseMs = 30;          // after a line's answer, before the next line

extern double fwProgress; // 0.0 to 1.0, the update tab's bar
extern int fwResends;     // blocks or lines sent again (after a NAK or silence) in this update

// The alert after an update that ended without the boot loader taking the whole file.
QString notFinishedText();

// One pass of a firmware state (COMSTATE_INIT_FWUPDATE to COMSTATE_FU_ERROR).
LoopStep handleFirmwareState(SerialStates state);

// True from the press of Update until the update has ended.
bool firmwareUpdateRunning();
// The state is one of the update's (or the boot loader still takes data), whether or not the
// loop still runs: a disconnect now cuts an update short.
bool inFirmwareState();
// Empty when Update may start now; else why not (language text): an update runs, no device is
// connected and read, or the chosen file does not suit the device.
QString firmwareUpdateRefusal();
// The Update button: checks that a device is connected and the chosen file suits it (an alert
// says what is missing, nothing is sent), then starts the update. Gives whether it started.
bool startFirmwareUpdate();
// fwProgress to position / total; the redraw callback when the whole percentage changed.
void setProgressIndicatorPosition(qint64 position, qint64 total, const std::function<void()>& redraw);
// While the boot loader takes data: CAN CAN to it, so it stops waiting. Raw mode ends.
void abortBootLoader();
// The user stops a running update (close button, Disconnect): the connection ends as after a
// failed update, with the notFinishedText alert. Nothing while no update runs.
void abandonFirmwareUpdate();

} // namespace communication

namespace linkEvents {
extern std::function<void()> firmwareFinished; // the boot loader took the last block or line
} // namespace linkEvents
