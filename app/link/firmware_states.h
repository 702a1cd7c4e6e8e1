#pragma once

#include <QString>

// The firmware update: five states of the work loop that move the chosen file into the device's
// boot loader, stop-and-wait (Connection's members in firmware_states.cpp). UI thread.
inline constexpr int firmwareAnswerTimeoutMs = 5000; // for CMD_FWUPDATE_RESP and each block or line
inline constexpr int firmwareResends = 3;            // the same block again (silence or NAK), at most
inline constexpr int firmwareFirstBlockPauseMs = 500;
inline constexpr int textLinePauseMs = 30; // after a line's answer, before the next line

// The alert after an update that ended without the boot loader taking the whole file.
QString notFinishedText();
