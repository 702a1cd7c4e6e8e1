#pragma once

#include "kind/device_kind.h"

#include <QByteArray>
#include <QString>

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

// Connection::applyIdentification applies an identification response frame to the facts. A
// frame of at least 26 bytes sets deviceCode, currentDeviceType, deviceTypeName,
// programDataSize and devicePicture (and deviceRecordStart) from its code; a shorter one carries
// no code: only the picture becomes the receiver's and the rest stays as it was, or, when no
// kind was identified before, all of it becomes the receiver's (code 3), so the image size is
// never 0.

// Position of the code in the identification response.
inline constexpr int identificationCodeOffset = 24;
