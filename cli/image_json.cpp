#include "cli/image_json.h"

#include "cli/cli_command.h"
#include "cli/receiver_json.h"

#include <array>

namespace {

const std::array<ImageJson, 1> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     receiverToJson,
     applyReceiverEdit,
     encodeReceiverEdit},
}};

struct KindName {
    const char* name;
    int code;
};

const std::array<KindName, 7> kindNames{{
    {"receiver", 3},
    {"receiver-next", 8},
    {"receiver-next-2", 9},
    {"repeater", 4},
    {"repeater-next", 10},
    {"pager", 5},
    {"pager-next", 7},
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

int kindCode(const QString& kind) {
    bool isNumber = false;
    const int code = kind.toInt(&isNumber);
    if (isNumber && code >= 0 && code <= 255) {
        return code;
    }
    for (const KindName& entry : kindNames) {
        if (kind == entry.name) {
            return entry.code;
        }
    }
    throw UsageError("unknown kind " + kind.toStdString());
}
