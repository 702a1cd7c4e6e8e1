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
    for (const ImageJson& kind : kinds) {
        if (kind.types[0] == type || kind.types[1] == type) {
            return &kind;
        }
    }
    return nullptr;
}
