#pragma once

#include "kind/device_kind.h"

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
enum class WaitResponse { NOT_WAITING, WAITING };
