#include "ui/connection_hooks.h"

#include "link/serial_link.h"

namespace connectionHooks {

std::function<void(const std::function<void()>&)> onConnect = [](const std::function<void()>& redraw) {
    communication::connect(redraw);
};
std::function<void()> onBreak = [] { communication::disconnect(); };

} // namespace connectionHooks
