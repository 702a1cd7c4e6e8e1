#pragma once

#include <functional>

// The file menu's "frm_open1" (open a programming file) and "frm_oppc" (save the image to a
// file). The menu calls them only while a device is identified; by default they do nothing.
namespace fileMenuHooks {

extern std::function<void()> onOpen;
extern std::function<void()> onSave;

} // namespace fileMenuHooks
