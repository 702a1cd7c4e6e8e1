#include "ui/connection_hooks.h"

namespace connectionHooks {

std::function<void(const std::function<void()>&)> onConnect;
std::function<void()> onBreak;

} // namespace connectionHooks
