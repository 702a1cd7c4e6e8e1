#include "link/identification.h"

#include "link/communication.h"

#include <array>

namespace {

constexpr int smallImage = 780;
constexpr int receiverCode = 3;
constexpr int pagerImage = 12287;

struct CodeEntry {
    int code;
    DeviceIdentity identity;
};

constexpr std::array<CodeEntry, 7> knownCodes{{
    {3, {DeviceType::RECEIVER, "Receiver", smallImage, "images/receiver.png"}},
    {6, {DeviceType::RECEIVER, "Receiver", smallImage, "images/receiver.png"}},
    {4, {DeviceType::REPEATER, "Repeater", smallImage, "images/repeater.png"}},
    {7, {DeviceType::PAGER_NEXT_GEN, "Pager Next Gen.", pagerImage, "images/pager3.png"}},
    {8, {DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 1 relay", smallImage, "images/receiver.png"}},
    {9, {DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 2 relay", smallImage, "images/receiver.png"}},
    {10, {DeviceType::REPEATER_NEXT_GEN, "Repeater Next Gen", smallImage, "images/repeater.png"}},
}};

constexpr DeviceIdentity otherCodes{DeviceType::PAGER, "Pager", pagerImage, "images/pager2.png"};

} // namespace

DeviceIdentity identityForCode(int code) {
    for (const CodeEntry& entry : knownCodes) {
        if (entry.code == code) {
            return entry.identity;
        }
    }
    return otherCodes;
}

void applyIdentification(const QByteArray& frame) {
    using namespace communication;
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
    devicePicture = identity.picture;
}
