#pragma once

#include "kind/device_identity.h"

#include <QByteArray>
#include <QString>

// Connection::applyIdentification applies an identification response frame to the facts. A
// frame of at least 26 bytes sets deviceCode, currentDeviceType, deviceTypeName,
// programDataSize and devicePicture (and deviceRecordStart) from its code; a shorter one carries
// no code: only the picture becomes the receiver's and the rest stays as it was, or, when no
// kind was identified before, all of it becomes the receiver's (code 3), so the image size is
// never 0.

// Position of the code in the identification response.
inline constexpr int identificationCodeOffset = 24;
