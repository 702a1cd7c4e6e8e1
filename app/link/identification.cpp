#include "link/identification.h"

#include "link/connection.h"

namespace {

constexpr int receiverCode = 3; // the identity of a response too short to carry a code

} // namespace

void Connection::applyIdentification(const QByteArray& frame) {
    if (frame.size() < identificationCodeOffset + 2) {
        devicePicture = QStringLiteral("images/receiver.png");
        if (currentDeviceType != DeviceType::NONE) {
            return;
        }
        // No earlier kind to keep: the receiver whose picture is shown, so the image has a size.
        deviceCode = receiverCode;
    } else {
        deviceCode = static_cast<unsigned char>(frame[identificationCodeOffset]);
    }
    const DeviceIdentity identity = identityForCode(deviceCode);
    currentDeviceType = identity.type;
    deviceTypeName = identity.displayName;
    programDataSize = identity.imageSize;
    deviceRecordStart = identity.deviceRecordStart;
    devicePicture = identity.picture;
}
