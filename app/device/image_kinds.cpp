/*
 * Gives each device kind one table entry that ties both of its generations to that kind's codec
 * functions, learn rules, layout, save trace and screen values, and imageKindFor finds an entry
 * through findForDeviceType. Only the pager entry records a logbook: recordPagerLogbook passes
 * recordLogbook a callback that stores the entries through logbookHistory::storeEntries. The
 * callback turns a StoreError into a console line and a user text, so a failed history write does
 * not stop the read.
 */
#include "device/image_kinds.h"

#include "core/console.h"
#include "device/logbook_history.h"
#include "i18n/i18n_manager.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/pager_codec.h"
#include "image/pager_layout.h"
#include "image/receiver_codec.h"
#include "image/receiver_layout.h"
#include "image/repeater_codec.h"
#include "image/repeater_layout.h"
#include "model/transmitter.h"
#include "store/history_store.h"

#include <array>

namespace {

int receiverSlots() {
    return receiverLayout::slotCount;
}

// Repeaters keep no transmitters, so no learn report addresses a slot of theirs.
int noSlots() {
    return 0;
}

// Pagers learn into the transmitter table's own count, the same count learning.cpp uses for a kind
// with no entry.
int pagerSlots() {
    return transmittersTab::transmitterCount;
}

} // namespace

// The language text, or the English fallback when the key is missing, then the reason on its own
// line.
QString historyNotWritten(const QString& reason) {
    return I18Manager::getStringOr("txtHistoryNotWritten",
                                   "The pager's events could not be added to the history:") +
           "\n" + reason;
}

namespace {

bool recordPagerLogbook(const QByteArray& image, const DeviceFacts& device, QStringList& problems) {
    // This count names the entries and is passed unchanged both to recordLogbook and to
    // storeEntries.
    const int count = transmitterRecords::pagerTransmitterCount;
    return recordLogbook(
        image, device.serialNumber, count, [&](const std::vector<LogbookEntry>& entries, bool told) {
            try {
                logbookHistory::storeEntries(image, device.serialNumber, count, entries, told);
                // True tells recordLogbook that the history now holds the entries.
                return true;
            } catch (const historyStore::StoreError& error) {
                // The record keeps the entries: the next read that can store them does.
                console::printLine(QString("History not written: ") + error.what());
                // The reason goes to the user's problems as well, so the read can show it in its
                // alert.
                problems << historyNotWritten(QString::fromUtf8(error.what()));
                return false;
            }
        });
}

// Only the receiver has encodeTransmitters, so a transmitters-only store on a repeater returns
// false. The two record-checked kinds have no slotZoneKind or slotWiId.
const std::array<ImageKind, 3> kinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     decodeReceiverImage,
     nullptr,
     encodeReceiverImage,
     encodeReceiverSlots,
     receiverSlots,
     LearnCheck::zoneAndImage,
     receiverSlotZoneKind,
     receiverSlotWiId,
     receiverLayout::layout,
     traceReceiverSave,
     receiverScreenValues},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN},
     decodePagerImage,
     recordPagerLogbook,
     encodePagerImage,
     encodePagerTransmitters,
     pagerSlots,
     LearnCheck::records,
     nullptr,
     nullptr,
     pagerLayout::layout,
     tracePagerSave,
     pagerScreenValues},
    {{DeviceType::REPEATER, DeviceType::REPEATER_NEXT_GEN},
     decodeRepeaterImage,
     nullptr,
     encodeRepeaterImage,
     nullptr,
     noSlots,
     LearnCheck::records,
     nullptr,
     nullptr,
     repeaterLayout::layout,
     nullptr,
     repeaterScreenValues},
}};

} // namespace

const ImageKind* imageKindFor(DeviceType type) {
    return findForDeviceType(kinds, type);
}
