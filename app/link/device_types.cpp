/*
 * Gives each work-loop state the name it prints on entry. The state's number is used as an index
 * into a table kept in the enum's order.
 */
#include "link/device_types.h"

#include <array>

namespace {

// The 17 entries follow SerialStates in order. A state added to or moved in the enum must be added
// or moved here too, or every later name shifts.
constexpr std::array<const char*, 17> stateNames{
    "COMSTATE_DISCONNECTED",   "COMSTATE_IDLE",           "COMSTATE_INIT_RESP",
    "COMSTATE_WAIT_INIT_RESP", "COMSTATE_REQ_GET_DATA",   "COMSTATE_CLOSE_PORT",
    "COMSTATE_WAIT_GET_DATA",  "COMSTATE_CONNECTED",      "COMSTATE_WAIT_ALIVE_RESP",
    "COMSTATE_SEND_DATA",      "COMSTATE_WAIT_SEND_DATA", "COMSTATE_DISCONNECT",
    "COMSTATE_INIT_FWUPDATE",  "COMSTATE_WAIT_INIT_FWUPDATE", "COMSTATE_WAIT_SEND_FWUPDATE",
    "COMSTATE_SEND_FWUPDATE",  "COMSTATE_FU_ERROR",
};

} // namespace

// at() throws std::out_of_range for a number past the table instead of reading beyond it.
QString stateName(SerialStates state) { return stateNames.at(static_cast<size_t>(state)); }
