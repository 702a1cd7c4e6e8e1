/*
 * Checks a learn report frame and either stores the reported wireless ID in a transmitter slot or
 * shows why it was refused. The connected kind's entry gives the slot count and the check rule.
 * Receivers decode the ID least significant byte first and check it against zone flag limits and
 * duplicates; the other kinds decode it most significant byte first and check only for duplicates.
 * An accepted ID is written into the editor and then encoded into programData.
 */
#include "device/learning.h"

#include "core/console.h"
#include "core/user_dialogs.h"
#include "device/image_kinds.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "device/wireless_id_checks.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/learn_button.h"
#include "model/row_filling.h"
#include "model/transmitter.h"

namespace {

// Positions of the report's bytes in the frame.
constexpr int positionByte = 3;
// The offset of the first of the three ID bytes (4, 5 and 6), not a count of bytes.
constexpr int idBytes = 4; // three bytes
constexpr int flagsByte = 7;
// The frame must reach the flags byte, so a frame needs at least 8 bytes.
constexpr int reportLength = flagsByte + 1;

constexpr int manDownFlagBit = 4;
constexpr int standardFlagBit = 1;

int byteAt(const QByteArray& frame, int position) {
    return static_cast<unsigned char>(frame[position]);
}

void alert(const QString& text) {
    userDialogs().showAlert(I18Manager::getString("AppName"), text);
}

// Slots are shown counting from 1, so index 2 reads as slot 3.
QString duplicateText(int slotIndex) {
    return I18Manager::getString("warning19") + QString::number(slotIndex + 1);
}

void handleZoneCheckedReport(int index, const QByteArray& frame) {
    // Least significant byte first: bytes 0x56, 0x34, 0x12 give 0x123456. The hex text is unpadded
    // and in lower case, so 0x00ab12 becomes "ab12".
    const quint32 id =
        (byteAt(frame, idBytes + 2) << 16) | (byteAt(frame, idBytes + 1) << 8) | byteAt(frame, idBytes);
    const QString wiId = QString::number(id, 16);
    const int flags = byteAt(frame, flagsByte);
    // The result is wiIdAccepted, one of the two limit codes, or otherwise the index of the slot
    // that already holds the ID.
    const int result = checkWiIds(wiId, index, (flags >> manDownFlagBit) & 1, (flags >> standardFlagBit) & 1);
    if (result == wiIdAccepted) {
        // Here the flags byte is not stored; the value 0 is passed in its place.
        setTransmitterWiId(index, wiId, 0, BntLearnEnum::EREASE);
        storeTransmittersFromScreens();
        reduceZoneDD_Items(index);
        return;
    }
    if (result == wiIdManDownLimit) {
        alert(I18Manager::getString("frm_receiver_zone_man_down_falgs_message_limit"));
    } else if (result == wiIdStandardLimit) {
        alert(I18Manager::getString("frm_receiver_zone_standard_24h_falgs_message_limit"));
    } else {
        alert(duplicateText(result));
    }
    setLearnButtonState(result);
}

void handleRecordCheckedReport(int index, const QByteArray& frame) {
    // Most significant byte first: bytes 0x12, 0x34, 0x56 give 0x123456.
    const quint32 id =
        (byteAt(frame, idBytes) << 16) | (byteAt(frame, idBytes + 1) << 8) | byteAt(frame, idBytes + 2);
    const QString wiId = QString::number(id, 16);
    const int match = checkPagerWiIds(wiId);
    // -1 means no slot holds the ID. A match with this same slot is a relearn and is also
    // accepted.
    if (match == -1 || match == index) {
        // The byte at offset 7 is stored together with the ID.
        setTransmitterWiId(index, wiId, byteAt(frame, flagsByte), BntLearnEnum::EREASE);
        storeTransmittersFromScreens();
        return;
    }
    alert(duplicateText(match));
    refuseLearntId(index);
}

} // namespace

void handleLearnReport(const QByteArray& frame) {
    if (frame.size() < reportLength) {
        console::printLine(QString("Learn report of %1 bytes ignored").arg(frame.size()));
        return;
    }
    // Positions count from 1. Position 0, or anything above the slot count, is dropped below.
    const int position = byteAt(frame, positionByte);
    // A kind without a codec learns into its records, up to the table's count.
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    // Without an entry the slot count is the table's count, and the record check is used.
    const int slotCount = kind != nullptr ? kind->learnSlotCount() : transmittersTab::transmitterCount;
    if (position < 1 || position > slotCount) {
        console::printLine(QString("Learn report for position %1 ignored").arg(position));
        return;
    }
    const int index = position - 1;
    // Only kinds marked zoneAndImage take the zone check; no entry or records takes the record
    // check.
    if (kind != nullptr && kind->learnCheck == LearnCheck::zoneAndImage) {
        handleZoneCheckedReport(index, frame);
    } else {
        handleRecordCheckedReport(index, frame);
    }
}
