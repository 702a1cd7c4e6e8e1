// Arbitrary text as a transmitter CSV file, imported into the simulated receiver and pager.
// Properties: a refused import leaves every row as it was; an accepted one, exported and
// imported again, gives the same rows (names compared without the padding the device adds,
// which the file leaves out) and the same image on a save.
#include "fuzz_support.h"

#include "cli/image_json.h"
#include "core/app_error.h"
#include "device/connected_device.h"
#include "device/image_kinds.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/transmitter_csv.h"
#include "model/transmitter_table.h"
#include "sim/default_images.h"

namespace {

TransmitterList rowsWithoutPadding() {
    TransmitterList records = recordsFromRows();
    for (Transmitter& record : records) {
        while (record.name.endsWith(' ')) {
            record.name.chop(1);
        }
    }
    return records;
}

QByteArray savedTransmitters() {
    return imageKindFor(screenConnection().currentDeviceType)
        ->encodeTransmitters(screenConnection().programData);
}

void checkImport(const char* kind, const QByteArray& csv) {
    const int code = sim::codeForKind(kind);
    const sim::DeviceDefaults defaults = sim::defaultsForCode(code);
    screenConnection().serialNumber = defaults.serialNumber;
    decodeImageAs(code, defaults.image);
    ensureRowsFilled();
    const TransmitterList decoded = recordsFromRows();
    try {
        importTransmitterCsv(connectedListedDevice(), csv);
    } catch (const AppError&) {
        FUZZ_CHECK(recordsFromRows() == decoded);
        return;
    }
    const TransmitterList imported = rowsWithoutPadding();
    const QByteArray saved = savedTransmitters();
    importTransmitterCsv(connectedListedDevice(), exportTransmitterCsv(connectedListedDevice()));
    FUZZ_CHECK(rowsWithoutPadding() == imported);
    FUZZ_CHECK(savedTransmitters() == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    const QByteArray csv = fuzzSupport::bytesOf(data, size);
    checkImport("receiver", csv);
    checkImport("pager", csv);
    return 0;
}
