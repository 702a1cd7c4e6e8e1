#include "device/image_kinds.h"

#include "image/receiver_codec.h"
#include "image/receiver_layout.h"

#include <array>

namespace {

int receiverSlots() {
    return receiverLayout::slotCount;
}

const std::array<ImageKind, 1> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     decodeReceiverImage,
     encodeReceiverImage,
     encodeReceiverSlots,
     receiverSlots,
     LearnCheck::zoneAndImage,
     receiverSlotZoneKind,
     receiverSlotWiId,
     receiverLayout::layout},
}};

} // namespace

const ImageKind* imageKindFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
