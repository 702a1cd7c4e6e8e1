// The JSON edit of "vexo-cli encode" fed arbitrary edits onto the simulated receiver's image.
// Property: an edit that is accepted gives an image whose decoded state survives a save with
// no edit: decoding the image encoded from it shows the same. (Bytes the decoder ignores, like
// the alarm time of a line without one, may change.)
#include "fuzz_support.h"

#include "cli/image_json.h"
#include "cli/json_text.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "sim/default_images.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    static const int code = sim::codeForKind("receiver");
    static const QByteArray base = sim::defaultsForCode(code).image;
    const QString edit = QString::fromUtf8(fuzzSupport::bytesOf(data, size));
    if (!edit.startsWith('{')) {
        return 0; // anything else names a file
    }
    decodeImageAs(code, base);
    const ImageJson& json = *imageJsonFor(screenConnection().currentDeviceType);
    QByteArray encoded;
    try {
        json.applyEdit(readJsonEdit(edit));
        encoded = json.encode(base);
    } catch (const std::exception&) {
        return 0; // refused with its reason
    }
    FUZZ_CHECK(encoded.size() == base.size());
    decodeImageAs(code, encoded);
    const QString stored = json.toJson();
    const QByteArray saved = json.encode(encoded);
    FUZZ_CHECK(saved.size() == encoded.size());
    decodeImageAs(code, saved);
    FUZZ_CHECK(json.toJson() == stored);
    return 0;
}
