/*
 * Checks a wireless ID against the programming image in communication::programData and against the
 * editor's transmitter records. checkWiIds first lets the zone field of slot index and the two
 * bits select a limit code, and only otherwise searches every slot's ID field; checkPagerWiIds
 * compares record IDs ignoring case.
 */
#include "link/wireless_id_checks.h"

#include "core/console.h"
#include "image/receiver_layout.h"
#include "link/communication.h"
#include "model/transmitter.h"

using namespace receiverLayout;

int checkWiIds(const QString& wiId, int index, int manDownBit, int standardBit) {
    const QByteArray& image = communication::programData;
    const ImageField& zoneField = slotFields()[slotZone];
    const ImageField& wiIdField = slotFields()[slotWiId];
    requireFields(image, slotStart(index), {zoneField});
    const quint32 zoneKind =
        readNumber(image, slotStart(index) + zoneField.offset, zoneField.width, zoneField.encoding);
    // With standardBit 1, only zone kind 1 without manDownBit returns a limit; otherwise kinds 0
    // and 2 return the standard limit and kind 1 the man-down limit. Any other case goes on to the
    // search.
    if (standardBit == 1) {
        if (zoneKind == 1 && manDownBit == 0) {
            return wiIdManDownLimit;
        }
    } else if (zoneKind == 0 || zoneKind == 2) {
        return wiIdStandardLimit;
    } else if (zoneKind == 1) {
        return wiIdManDownLimit;
    }
    const QString wanted = wiId.toLower();
    for (int slot = 0; slot < slotCount; ++slot) {
        requireFields(image, slotStart(slot), {wiIdField});
        const quint32 stored =
            readNumber(image, slotStart(slot) + wiIdField.offset, wiIdField.width, wiIdField.encoding);
        // Stored IDs become lowercase hex without leading zeros (6699 becomes "1a2b") and are
        // compared with the lowercased wiId.
        if (QString::number(stored, 16) == wanted) {
            return slot;
        }
    }
    return wiIdAccepted;
}

// Position of the first record whose ID equals wiId ignoring case, or -1; each pair compared is
// printed.
int checkPagerWiIds(const QString& wiId) {
    const TransmitterList& records = transmittersTab::currentTransmitters();
    const QString wanted = wiId.toUpper();
    for (size_t i = 0; i < records.size(); ++i) {
        const QString stored = records[i].wiId.toUpper();
        console::printLine("TRANSMITTER IDS: " + stored + " " + wanted);
        if (stored == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
