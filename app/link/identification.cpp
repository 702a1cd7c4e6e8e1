#include "link/identification.h"

#include "link/connection.h"

#include <array>

namespace {

constexpr int smallImage = 780;
constexpr int receiverCode = 3;
constexpr int pagerImage = 12287;
constexpr int pagerLogbookStart = 4222; // the logbook's count, then its entries to the image's end

struct CodeEntry {
    int code;
    DeviceIdentity identity;
};

constexpr std::array<CodeEntry, 7> knownCodes{{
    {3, {DeviceType::RECEIVER, "Receiver", smallImage, "images/receiver.png", smallImage}},
    {6, {DeviceType::RECEIVER, "Receiver", smallImage, "images/receiver.png", smallImage}},
    {4, {DeviceType::REPEATER, "Repeater", smallImage, "images/repeater.png", smallImage}},
    {7, {DeviceType::PAGER_NEXT_GEN, "Pager Next Gen.", pagerImage, "images/pager3.png", pagerLogbookStart}},
    {8, {DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 1 relay", smallImage, "images/receiver.png", smallImage}},
    {9, {DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 2 relay", smallImage, "images/receiver.png", smallImage}},
    {10, {DeviceType::REPEATER_NEXT_GEN, "Repeater Next Gen", smallImage, "images/repeater.png", smallImage}},
}};

constexpr DeviceIdentity otherCodes{DeviceType::PAGER, "Pager", pagerImage, "images/pager2.png", pagerLogbookStart};

} // namespace

DeviceIdentity identityForCode(int code) {
    for (const CodeEntry& entry : knownCodes) {
        if (entry.code == code) {
            return entry.identity;
        }
    }
    return otherCodes;
}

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
