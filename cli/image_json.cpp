#include "cli/image_json.h"

#include "cli/receiver_json.h"
#include "cli/repeater_json.h"

#include <array>

namespace {

const std::array<ImageJson, 2> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     receiverToJson,
     applyReceiverEdit,
     encodeReceiverEdit},
    {{DeviceType::REPEATER, DeviceType::REPEATER_NEXT_GEN}, repeaterToJson, applyRepeaterEdit, encodeRepeaterEdit},
}};

} // namespace

const ImageJson* imageJsonFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
