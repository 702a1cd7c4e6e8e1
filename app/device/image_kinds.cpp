#include "device/image_kinds.h"

#include "image/log_file.h"
#include "image/pager_codec.h"
#include "image/pager_layout.h"
#include "image/receiver_codec.h"
#include "image/receiver_layout.h"
#include "model/transmitter.h"

#include <array>

namespace {

int receiverSlots() {
    return receiverLayout::slotCount;
}

int pagerSlots() {
    return transmittersTab::transmitterCount;
}

void decodePagerLogbook(const QByteArray& image, const DeviceFacts& device) {
    displayLogInformation(image, device.serialNumber, communication::pagerTransmitterCount);
}

const std::array<ImageKind, 2> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     decodeReceiverImage,
     nullptr,
     encodeReceiverImage,
     encodeReceiverSlots,
     receiverSlots,
     LearnCheck::zoneAndImage,
     receiverSlotZoneKind,
     receiverSlotWiId,
     receiverLayout::layout},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN},
     decodePagerImage,
     decodePagerLogbook,
     encodePagerImage,
     encodePagerTransmitters,
     pagerSlots,
     LearnCheck::records,
     nullptr,
     nullptr,
     pagerLayout::layout},
}};

} // namespace

const ImageKind* imageKindFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
