#include "cli/image_json.h"

#include "cli/receiver_json.h"

#include <array>

namespace {

const std::array<ImageJson, 1> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     receiverToJson,
     applyReceiverEdit,
     encodeReceiverEdit},
}};

} // namespace

const ImageJson* imageJsonFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
