#pragma once

#include "kind/device_kind.h"

// What an identification code says about the device.
struct DeviceIdentity {
    DeviceType type;
    const char* displayName;
    int imageSize;
    const char* picture;
    // First byte of the region the device keeps for itself (a pager's logbook, which it goes
    // on filling while connected): a write never sends it. imageSize when there is none.
    int deviceRecordStart;
};

// Identity of a raw code (byte 24 of the identification response); unknown codes are pagers.
DeviceIdentity identityForCode(int code);
