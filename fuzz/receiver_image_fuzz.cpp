// The receiver decoder fed arbitrary images of the receiver's size (the input cut or padded
// with 0; an odd input length picks the next-generation receiver).
// Properties: encoding the decoded state with no edit changes no byte the encoder does not
// own, and its result is a fixed point: decoding and encoding it again gives the same bytes.
// (The first encoding may normalise values the decoder reads leniently, like an erased slot.)
#include "fuzz_support.h"

#include "image/receiver_layout.h"
#include "sim/default_images.h"

namespace {

// Bytes that encoding writes: every field of the layout but the kept ones.
QBitArray ownedBytes() {
    using namespace receiverLayout;
    QBitArray owned(imageSize);
    fuzzSupport::markEncodedBytes(owned, 0, settingsFields());
    for (int n = 0; n < slotCount; ++n) {
        fuzzSupport::markEncodedBytes(owned, slotStart(n), slotFields());
    }
    return owned;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    static const QBitArray owned = ownedBytes();
    const int code = sim::codeForKind(size % 2 == 0 ? "receiver" : "receiver-next");
    QByteArray image = fuzzSupport::bytesOf(data, size).left(receiverLayout::imageSize);
    image.append(receiverLayout::imageSize - image.size(), '\0');
    fuzzSupport::checkUneditedRoundTrip(code, image, owned);
    return 0;
}
