#pragma once

#include <functional>

// Where the device link plugs into the window's connection buttons. Both run on the UI thread
// inside the event loop's error guard; by default they do nothing.
namespace connectionHooks {

// "frm_connect" pressed while no connection was active, after connectionActive was set and the
// loader dialog opened. The argument is the window's redraw callback (keep it in
// communication::refreshCallback); the hook starts the connection (state COMSTATE_DISCONNECTED,
// work loop running).
extern std::function<void(const std::function<void()>& redraw)> onConnect;

// "frm_break" pressed while a connection was active, after connectionActive was cleared: the
// link's disconnect (closes the port and the loader dialog).
extern std::function<void()> onBreak;

} // namespace connectionHooks
