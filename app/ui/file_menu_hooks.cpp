/*
 * Defines the two menu callbacks, which stay empty until they are assigned.
 */
#include "ui/file_menu_hooks.h"

namespace fileMenuHooks {

std::function<void()> onOpen;
std::function<void()> onSave;

} // namespace fileMenuHooks
