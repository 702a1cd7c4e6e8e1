#include "device/screen_connection.h"

#include <stdexcept>

namespace {

Connection* _shown = nullptr;

} // namespace

Connection& screenConnection() {
    if (_shown == nullptr) {
        throw std::logic_error("no connection is shown");
    }
    return *_shown;
}

void setScreenConnection(Connection* connection) {
    _shown = connection;
}

ScreenConnectionScope::ScreenConnectionScope(Connection& connection) : _previous(_shown) {
    _shown = &connection;
}

ScreenConnectionScope::~ScreenConnectionScope() {
    _shown = _previous;
}
