#include "kind/device_kind.h"

#include <array>

namespace {

constexpr std::array<const char*, 7> deviceTypeKeys{
    "NONE", "RECEIVER", "REPEATER", "PAGER", "PAGER_NEXT_GEN", "RECEIVER_NEXT_GEN", "REPEATER_NEXT_GEN",
};

} // namespace

QString deviceTypeKey(DeviceType type) { return deviceTypeKeys.at(static_cast<size_t>(type)); }
