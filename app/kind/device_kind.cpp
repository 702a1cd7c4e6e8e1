#include "kind/device_kind.h"

#include <array>

namespace {

struct KindFacts {
    DeviceType type;
    const char* key;
    std::optional<int> transmitterSlots; // nothing: the serial number says
};

// In the order of DeviceType.
constexpr std::array<KindFacts, 7> kindFacts{{
    {DeviceType::NONE, "NONE", 0},
    {DeviceType::RECEIVER, "RECEIVER", receiverSlotCount},
    {DeviceType::REPEATER, "REPEATER", 0},
    {DeviceType::PAGER, "PAGER", std::nullopt},
    {DeviceType::PAGER_NEXT_GEN, "PAGER_NEXT_GEN", std::nullopt},
    {DeviceType::RECEIVER_NEXT_GEN, "RECEIVER_NEXT_GEN", receiverSlotCount},
    {DeviceType::REPEATER_NEXT_GEN, "REPEATER_NEXT_GEN", 0},
}};

const KindFacts& factsOf(DeviceType type) {
    return kindFacts.at(static_cast<size_t>(type));
}

} // namespace

QString deviceTypeKey(DeviceType type) {
    return factsOf(type).key;
}

std::optional<DeviceType> deviceTypeOfKey(const QString& key) {
    for (const KindFacts& kind : kindFacts) {
        if (kind.type != DeviceType::NONE && key == QLatin1String(kind.key)) {
            return kind.type;
        }
    }
    return std::nullopt;
}

std::optional<int> fixedSlotCount(DeviceType type) {
    return factsOf(type).transmitterSlots;
}
