#pragma once

#include <functional>

class QWidget;

// The questions that guard a firmware update in the window. UI thread.

// Update pressed: when the update may start, asks first (device, file, stay powered and
// connected; "frm_cancel" is the default) and starts it on confirmation; otherwise the alert
// says why not.
void confirmAndStartFirmwareUpdate(QWidget* context);

// Before something that would cut a running update short (closing the window, Exit,
// Disconnect): asks whether to stop it ("frm_cancel" is the default); confirmed, the update ends
// as a failed one with its alert (the connection closes), then afterStop runs when given.
void askToStopFirmwareUpdate(QWidget* context, std::function<void()> afterStop);
