#pragma once

#include <functional>
#include "device/screen_connection.h"
#include "link/connection.h"

// What the window's connection buttons call: by default the device link's connect and
// disconnect (tests replace them). Both run on the UI thread inside the event loop's error guard.
namespace connectionHooks {

// "frm_connect" pressed while no connection was active, after connectionActive was set and the
// loader dialog opened. The argument is the window's redraw callback, which the link keeps in
// screenConnection().refreshCallback; the hook starts the connection (state COMSTATE_DISCONNECTED,
// work loop running).
extern std::function<void(const std::function<void()>& redraw)> onConnect;

// "frm_break" pressed while a connection was active, after connectionActive was cleared: the
// link's disconnect (closes the port and the loader dialog).
extern std::function<void()> onBreak;

} // namespace connectionHooks
