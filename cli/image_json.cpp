/*
 * Maps each device kind the image commands handle to its set of JSON functions, and decodes image
 * files into the shared screen connection. takeImageOptions sets the serial number and gives an
 * ImageRequest; decodeImageFile then reads the file, picks the device code, decodes it with
 * decodeImageAs and runs the kind's extra step. --serial is taken before any file is read, so a
 * given serial number wins over the one in the file's marks.
 */
#include "cli/image_json.h"

#include "cli/cli_command.h"
#include "cli/image_files.h"
#include "cli/pager_json.h"
#include "cli/receiver_json.h"
#include "cli/repeater_json.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/identification.h"
#include "model/choice_maps.h"

#include <array>

namespace {

// Each entry covers a kind and its next-generation type; only the pager entry has a step after
// decoding.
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
    // Type, code, size and image are all set before initializeData and displayProgramming run, so
    // the decoding sees the device this code stands for.
    screenConnection().currentDeviceType = identity.type;
    screenConnection().deviceCode = code;
    screenConnection().programDataSize = identity.imageSize;
    screenConnection().programData = image;
    initializeData();
    displayProgramming(image);
}

ImageRequest takeImageOptions(QStringList& arguments) {
    const int code = takeKindOption(arguments);
    const DeviceIdentity identity = identityForCode(code);
    // When --serial is absent this is empty, which lets decodeImageFile take the serial number
    // from a marked file.
    screenConnection().serialNumber = takeOption(arguments, "--serial");
    loadLanguageOption(arguments);
    // json is nullptr for a kind without an entry; commands that need it fail later in jsonOf.
    return {code, identity, imageJsonFor(identity.type)};
}

std::optional<programmingFile::Marks> decodeImageFile(const ImageRequest& request, const QString& path) {
    const programmingFile::Contents file =
        readImageOfKind(path, request.identity.type, request.identity.imageSize);
    // A raw file is decoded with the code from --kind. A marked file uses its own code, which
    // readImageOfKind has already matched to the same file kind.
    int code = request.code;
    if (file.marks) {
        code = file.marks->deviceCode;
        if (screenConnection().serialNumber.isEmpty()) {
            screenConnection().serialNumber = file.marks->serialNumber;
        }
    }
    decodeImageAs(code, file.image);
    if (request.json != nullptr && request.json->afterDecode != nullptr) {
        request.json->afterDecode();
        // The baseline is captured after afterDecode changed the records, so a later edit is
        // compared with the records as they now stand.
        captureEditBaseline(file.image); // the records changed: an edit compares with them
    }
    return file.marks;
}
