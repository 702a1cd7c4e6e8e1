/*
 * One file-scope pointer holds the connection the screens show. setScreenConnection replaces it
 * directly, while ScreenConnectionScope saves the current one and puts it back when the scope
 * ends. DeviceEvents passes each dialog call on to userDialogs() unchanged.
 */
#include "device/screen_connection.h"

#include "core/user_dialogs.h"

#include <stdexcept>

namespace {

// Null until an owner sets a connection, and again after the owner clears it.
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

// Scopes nest. Each one restores only the pointer it found, so they must end in reverse order of
// creation.
ScreenConnectionScope::ScreenConnectionScope(Connection& connection) : _previous(_shown) {
    _shown = &connection;
}

// Restores the saved pointer even when setScreenConnection changed the shown connection while this
// scope lived.
ScreenConnectionScope::~ScreenConnectionScope() {
    _shown = _previous;
}

void DeviceEvents::alert(const QString& title, const QString& message) {
    userDialogs().showAlert(title, message);
}
bool DeviceEvents::isLoaderShowing() const {
    return userDialogs().isLoaderShowing();
}
void DeviceEvents::setLoaderMessage(const QString& message) {
    userDialogs().setLoaderMessage(message);
}
void DeviceEvents::setLoaderProgress(int percent) {
    userDialogs().setLoaderProgress(percent);
}
void DeviceEvents::setLoaderDetail(const QString& detail) {
    userDialogs().setLoaderDetail(detail);
}
void DeviceEvents::closeLoader() {
    userDialogs().closeLoader();
}
bool DeviceEvents::isSaveDialogShowing() const {
    return userDialogs().isSaveDialogShowing();
}
void DeviceEvents::setSaveProgress(int percent) {
    userDialogs().setSaveProgress(percent);
}
void DeviceEvents::closeSaveDialog(bool completed) {
    userDialogs().closeSaveDialog(completed);
}
