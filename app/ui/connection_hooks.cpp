/*
 * Default hooks: onConnect passes the window's redraw callback to screenConnection().connect, and
 * onBreak calls its disconnect.
 */
#include "ui/connection_hooks.h"

#include "link/serial_link.h"
#include "device/screen_connection.h"
#include "link/connection.h"

namespace connectionHooks {

std::function<void(const std::function<void()>&)> onConnect = [](const std::function<void()>& redraw) {
    screenConnection().connect(redraw);
};
std::function<void()> onBreak = [] { screenConnection().disconnect(); };

} // namespace connectionHooks
