/*
 * Answers per-kind questions (key text, family, fixed slot count) from one table indexed by
 * DeviceType's numeric value. The table's rows must therefore stay in the enum's order, or every
 * lookup shifts to the wrong kind.
 */
#include "kind/device_kind.h"

#include <array>

namespace {

struct KindFacts {
    DeviceType type;
    const char* key;
    DeviceFamily family;
    std::optional<int> transmitterSlots; // nothing: the serial number says
};

// In the order of DeviceType.
constexpr std::array<KindFacts, 7> kindFacts{{
    {DeviceType::NONE, "NONE", DeviceFamily::none, 0},
    {DeviceType::RECEIVER, "RECEIVER", DeviceFamily::receiver, receiverSlotCount},
    {DeviceType::REPEATER, "REPEATER", DeviceFamily::repeater, 0},
    {DeviceType::PAGER, "PAGER", DeviceFamily::pager, std::nullopt},
    {DeviceType::PAGER_NEXT_GEN, "PAGER_NEXT_GEN", DeviceFamily::pager, std::nullopt},
    {DeviceType::RECEIVER_NEXT_GEN, "RECEIVER_NEXT_GEN", DeviceFamily::receiver, receiverSlotCount},
    {DeviceType::REPEATER_NEXT_GEN, "REPEATER_NEXT_GEN", DeviceFamily::repeater, 0},
}};

// at() throws std::out_of_range for a value past the seventh row instead of reading beyond the
// table.
const KindFacts& factsOf(DeviceType type) {
    return kindFacts.at(static_cast<size_t>(type));
}

} // namespace

QString deviceTypeKey(DeviceType type) {
    return factsOf(type).key;
}

DeviceFamily familyOf(DeviceType type) {
    return factsOf(type).family;
}

// A linear search with exact, case-sensitive comparison. NONE is skipped, so its key never maps
// back to a kind.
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
