#include "cli/image_json.h"

#include "cli/pager_json.h"
#include "cli/receiver_json.h"
#include "cli/repeater_json.h"
#include "device/programming.h"
#include "link/communication.h"
#include "link/identification.h"
#include "model/choice_maps.h"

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

void decodeImageAs(int code, const QByteArray& image) {
    const DeviceIdentity identity = identityForCode(code);
    communication::currentDeviceType = identity.type;
    communication::deviceCode = code;
    communication::programDataSize = identity.imageSize;
    communication::programData = image;
    initializeData();
    decodeProgramming(image);
}
