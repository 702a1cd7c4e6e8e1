#pragma once

#include <QString>
#include <optional>

// Kind of a device; screens, image layouts, lists and reports branch on it. Every layer may use
// it, so it depends on nothing of the program.
enum class DeviceType {
    NONE,
    RECEIVER,
    REPEATER,
    PAGER,
    PAGER_NEXT_GEN,
    RECEIVER_NEXT_GEN,
    REPEATER_NEXT_GEN
};

// The transmitter slots of a receiver's image (RECEIVER and RECEIVER_NEXT_GEN).
inline constexpr int receiverSlotCount = 16;

// "RECEIVER", "PAGER_NEXT_GEN" and so on.
QString deviceTypeKey(DeviceType type);

// What a kind is, whatever its generation: the older kind and its "Next Gen." share the screens,
// the image layout and the reports of their family.
enum class DeviceFamily { none, receiver, repeater, pager };
DeviceFamily familyOf(DeviceType type);

// The kind whose deviceTypeKey is key (as files and the site book note it); nothing for "NONE"
// and any other text.
std::optional<DeviceType> deviceTypeOfKey(const QString& key);

// The transmitter slots of the kind's image where the kind fixes them: receiverSlotCount for
// receivers, 0 for repeaters (which keep none) and NONE; nothing for pagers, whose serial number
// gives their count.
std::optional<int> fixedSlotCount(DeviceType type);

// The entry of a per-kind table (entries with a member `types`, the device kinds it serves)
// that serves type, or nullptr.
template <class Table>
const typename Table::value_type* findForDeviceType(const Table& table, DeviceType type) {
    for (const auto& entry : table) {
        for (DeviceType served : entry.types) {
            if (served == type) {
                return &entry;
            }
        }
    }
    return nullptr;
}
