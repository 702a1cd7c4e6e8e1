/*
 * Checks whether a wireless ID may be learnt. checkWiIds reads the connected receiver's image
 * through its kind's slot accessors: it applies the zone limits first, then looks for a learn slot
 * already holding the ID. checkPagerWiIds scans the transmitters tab's records instead. Both read
 * the current connection and tab state rather than taking it as arguments.
 */
#include "device/wireless_id_checks.h"

#include "core/console.h"
#include "device/image_kinds.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "model/transmitter.h"

#include <algorithm>

int checkWiIds(const QString& wiId, int index, int manDownBit, int standardBit) {
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    // Kinds without zone access get no check at all.
    if (kind == nullptr || kind->slotZoneKind == nullptr) {
        return wiIdAccepted;
    }
    const QByteArray& image = screenConnection().programData;
    const int zoneKind = kind->slotZoneKind(image, index);
    // With standardBit 1, only zone kind 1 without the man-down bit is refused. With standardBit
    // 0, zone kinds 0 and 2 give the standard limit and 1 gives the man-down limit; for example
    // zone kind 1 with standardBit 0 gives -2. Any other zone kind goes on to the duplicate scan.
    if (standardBit == 1) {
        if (zoneKind == 1 && manDownBit == 0) {
            return wiIdManDownLimit;
        }
    } else if (zoneKind == 0 || zoneKind == 2) {
        return wiIdStandardLimit;
    } else if (zoneKind == 1) {
        return wiIdManDownLimit;
    }
    // Slot IDs are compared with the wanted ID in lower case.
    const QString wanted = wiId.toLower();
    // The scan includes slot index itself, so learning the same ID into its own slot returns
    // index.
    for (int slot = 0; slot < kind->learnSlotCount(); ++slot) {
        if (kind->slotWiId(image, slot) == wanted) {
            return slot;
        }
    }
    return wiIdAccepted;
}

int checkPagerWiIds(const QString& wiId) {
    const TransmitterList& records = transmittersTab::currentTransmitters();
    const QString wanted = wiId.toUpper();
    // Only the connected device's own transmitters: records beyond them are not in its image.
    const size_t count =
        std::min(records.size(), static_cast<size_t>(std::max(transmittersTab::transmitterCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        const QString stored = records[i].wiId.toUpper();
        console::printLine("TRANSMITTER IDS: " + stored + " " + wanted);
        if (stored == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
