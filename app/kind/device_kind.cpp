#include "kind/device_kind.h"

#include <array>

namespace {

// Indexed by DeviceType.
constexpr std::array<const char*, 7> deviceTypeKeys{
    "NONE", "RECEIVER", "REPEATER", "PAGER", "PAGER_NEXT_GEN", "RECEIVER_NEXT_GEN", "REPEATER_NEXT_GEN",
};
constexpr std::array<DeviceFamily, 7> deviceFamilies{
    DeviceFamily::none,  DeviceFamily::receiver, DeviceFamily::repeater, DeviceFamily::pager,
    DeviceFamily::pager, DeviceFamily::receiver, DeviceFamily::repeater,
};

} // namespace

QString deviceTypeKey(DeviceType type) { return deviceTypeKeys.at(static_cast<size_t>(type)); }

DeviceFamily familyOf(DeviceType type) { return deviceFamilies.at(static_cast<size_t>(type)); }
