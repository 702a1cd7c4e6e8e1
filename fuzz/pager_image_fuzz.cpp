// The pager decoder and its logbook fed arbitrary images of the pager's size. The first input
// byte picks the kind (bit 0) and the transmitter count of the serial number (bits 1 and 2);
// the rest is the image, cut or padded with 0.
// Properties: as for the receiver, encoding the decoded state changes no byte the encoder does
// not own and gives a fixed point; the logbook gives at most its thousand newest entries, and
// its lines, written to a log file, load back as five cells each.
#include "fuzz_support.h"

#include "image/device_facts.h"
#include "image/image_edit.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/pager_codec.h"
#include "image/pager_layout.h"
#include "model/transmitter_table.h"
#include "sim/default_images.h"

#include <array>

namespace {

QBitArray ownedBytes(int count) {
    using namespace pagerLayout;
    QBitArray owned(imageSize);
    fuzzSupport::markEncodedBytes(owned, 0, settingsFields());
    fuzzSupport::markEncodedBytes(owned, 0, menuFields());
    for (int n = 0; n < count; ++n) {
        fuzzSupport::markEncodedBytes(owned, entryStart(n), entryFields());
        fuzzSupport::markEncodedBytes(owned, nameStart(n), nameFields());
    }
    return owned;
}

// As the program does after a read: the screens' values right after decoding are the baseline,
// so values the user did not touch (a PIN that is no four digits included) keep their bytes.
QByteArray encodeDecoded(const QByteArray& image, const DeviceFacts& facts) {
    decodePagerImage(image, facts);
    ensureRowsFilled();
    imageEdit::captureBaseline(image, pagerScreenValues());
    return encodePagerImage(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    if (size == 0) {
        return 0;
    }
    static const std::array<const char*, 4> counts{"16", "32", "64", "28"};
    static const std::array<int, 4> countValues{16, 32, 64, 128};
    DeviceFacts facts;
    facts.deviceCode = sim::codeForKind(data[0] % 2 == 0 ? "pager" : "pager-next");
    const size_t countIndex = (data[0] >> 1) % counts.size();
    facts.serialNumber = QString("PN%1B600124").arg(counts[countIndex]);
    const int count = countValues[countIndex];
    QByteArray image = fuzzSupport::bytesOf(data + 1, size - 1).left(pagerLayout::imageSize);
    image.append(pagerLayout::imageSize - image.size(), '\0');

    const QByteArray encoded = encodeDecoded(image, facts);
    FUZZ_CHECK(encoded.size() == image.size());
    const QBitArray owned = ownedBytes(count);
    for (int i = 0; i < image.size(); ++i) {
        FUZZ_CHECK(owned.testBit(i) || encoded.at(i) == image.at(i));
    }
    FUZZ_CHECK(encodeDecoded(encoded, facts) == encoded);

    const QStringList lines = logbookLines(image, count);
    FUZZ_CHECK(lines.size() <= logbook::mostLines);
    FUZZ_CHECK(lines.size() <= (image.size() - logbook::entriesStart) / logbook::entrySize);
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains('\n'));
    }
    FUZZ_CHECK(cellsOfLogText(lines.join('\n')).size() == 5 * lines.size());

    const RawLogbook logbook = rawLogbook(image);
    FUZZ_CHECK(static_cast<qsizetype>(logbook.entries.size()) == lines.size());
    for (const LogbookEntry& entry : logbook.entries) {
        FUZZ_CHECK(logbook::entriesStart + (entry.position + 1) * logbook::entrySize <= 12224);
    }
    FUZZ_CHECK(newEntries(logbook, logbook).empty());
    FUZZ_CHECK(newEntries(RawLogbook{}, logbook).size() == logbook.entries.size());
    return 0;
}
