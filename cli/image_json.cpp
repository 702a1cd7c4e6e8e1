#include "cli/image_json.h"

#include "cli/pager_json.h"
#include "cli/receiver_json.h"
#include "cli/repeater_json.h"

#include <array>

namespace {

const std::array<ImageJson, 3> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     nullptr,
     receiverToJson,
     applyReceiverEdit,
     encodeReceiverEdit},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN},
     showAllPagerEntriesWithoutSerial,
     pagerToJson,
     applyPagerEdit,
     encodePagerEdit},
    {{DeviceType::REPEATER, DeviceType::REPEATER_NEXT_GEN},
     nullptr,
     repeaterToJson,
     applyRepeaterEdit,
     encodeRepeaterEdit},
}};

} // namespace

const ImageJson* imageJsonFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
