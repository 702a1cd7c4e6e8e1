#pragma once

#include <QString>

// Kind of the identified device; screens and image layouts branch on it.
enum class DeviceType { NONE, RECEIVER, REPEATER, PAGER, PAGER_NEXT_GEN, RECEIVER_NEXT_GEN, REPEATER_NEXT_GEN };

// States of the work loop. Their numbers are never stored or sent.
enum class SerialStates {
    COMSTATE_DISCONNECTED,
    COMSTATE_IDLE,
    COMSTATE_INIT_RESP,
    COMSTATE_WAIT_INIT_RESP,
    COMSTATE_REQ_GET_DATA,
    COMSTATE_CLOSE_PORT,
    COMSTATE_WAIT_GET_DATA,
    COMSTATE_CONNECTED,
    COMSTATE_WAIT_ALIVE_RESP,
    COMSTATE_SEND_DATA,
    COMSTATE_WAIT_SEND_DATA,
    COMSTATE_DISCONNECT,
    COMSTATE_INIT_FWUPDATE,
    COMSTATE_WAIT_INIT_FWUPDATE,
    COMSTATE_WAIT_SEND_FWUPDATE,
    COMSTATE_SEND_FWUPDATE,
    COMSTATE_FU_ERROR,
};

// Whether a response from the device is awaited.
enum class WaitResonse { NOT_WAITING, WAITING };

// "COMSTATE_CONNECTED" and so on: the name a state prints on entry.
QString stateName(SerialStates state);
// "RECEIVER", "PAGER_NEXT_GEN" and so on.
QString deviceTypeKey(DeviceType type);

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
