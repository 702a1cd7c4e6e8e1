// The repeater decoder fed arbitrary images of the repeater's size (the input cut or padded
// with 0; an odd input length picks the next-generation repeater).
// Properties: encoding the decoded state with no edit changes nothing but the device name and
// the three settings, and its result is a fixed point.
#include "fuzz_support.h"

#include "image/repeater_layout.h"
#include "sim/default_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    static const QBitArray owned = [] {
        QBitArray bytes(repeaterLayout::imageSize);
        fuzzSupport::markEncodedBytes(bytes, 0, repeaterLayout::fields());
        return bytes;
    }();
    const int code = sim::codeForKind(size % 2 == 0 ? "repeater" : "repeater-next");
    QByteArray image = fuzzSupport::bytesOf(data, size).left(repeaterLayout::imageSize);
    image.append(repeaterLayout::imageSize - image.size(), '\0');
    fuzzSupport::checkUneditedRoundTrip(code, image, owned);
    return 0;
}
