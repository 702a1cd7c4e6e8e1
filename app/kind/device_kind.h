#pragma once

#include <QString>

// Kind of a device; screens, image layouts, lists and reports branch on it. Every layer may use
// it, so it depends on nothing of the program.
enum class DeviceType { NONE, RECEIVER, REPEATER, PAGER, PAGER_NEXT_GEN, RECEIVER_NEXT_GEN, REPEATER_NEXT_GEN };

// "RECEIVER", "PAGER_NEXT_GEN" and so on.
QString deviceTypeKey(DeviceType type);

// What a kind is, whatever its generation: the older kind and its "Next Gen." share the screens,
// the image layout and the reports of their family.
enum class DeviceFamily { none, receiver, repeater, pager };
DeviceFamily familyOf(DeviceType type);

// The entry of a per-kind table (entries with a member `types`, the device kinds it serves)
// that serves type, or nullptr.
template <class Table> const typename Table::value_type* findForDeviceType(const Table& table, DeviceType type) {
    for (const auto& entry : table) {
        for (DeviceType served : entry.types) {
            if (served == type) {
                return &entry;
            }
        }
    }
    return nullptr;
}
