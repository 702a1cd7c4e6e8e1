/*
 * Forwards each request to the one installed handler; with none installed, or an empty one,
 * nothing happens.
 */
#include "core/window_refresh.h"

namespace windowRefresh {
namespace {
std::function<void()> _handler;
}

void request() {
    if (_handler) {
        _handler();
    }
}

void setHandler(std::function<void()> handler) {
    _handler = std::move(handler);
}

} // namespace windowRefresh
