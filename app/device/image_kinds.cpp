#include "device/image_kinds.h"

#include "image/receiver_codec.h"
#include "image/receiver_layout.h"
#include "image/repeater_codec.h"

#include <array>

namespace {

int receiverSlots() {
    return receiverLayout::slotCount;
}

// Repeaters keep no transmitters, so no learn report addresses a slot of theirs.
int noSlots() {
    return 0;
}

const std::array<ImageKind, 2> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     decodeReceiverImage,
     encodeReceiverImage,
     encodeReceiverSlots,
     receiverSlots,
     LearnCheck::zoneAndImage,
     receiverSlotZoneKind,
     receiverSlotWiId},
    {{DeviceType::REPEATER, DeviceType::REPEATER_NEXT_GEN},
     decodeRepeaterImage,
     encodeRepeaterImage,
     nullptr,
     noSlots,
     LearnCheck::records,
     nullptr,
     nullptr},
}};

} // namespace

const ImageKind* imageKindFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
