#include "link/learn_report.h"

#include "core/console.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "image/image_kinds.h"
#include "link/communication.h"
#include "link/frames.h"
#include "link/wireless_id_checks.h"
#include "model/learn_button.h"
#include "model/row_filling.h"
#include "model/transmitter.h"

namespace {

// Positions of the report's bytes in the frame.
constexpr int positionByte = 3;
constexpr int idBytes = 4; // three bytes
constexpr int flagsByte = 7;
constexpr int reportLength = flagsByte + 1;
// Reports at or beyond this position are ignored whatever the device.
constexpr int positionLimit = 32;

constexpr int manDownFlagBit = 4;
constexpr int standardFlagBit = 1;

int byteAt(const QByteArray& frame, int position) {
    return static_cast<unsigned char>(frame[position]);
}

bool isReceiver(DeviceType type) {
    return type == DeviceType::RECEIVER || type == DeviceType::RECEIVER_NEXT_GEN;
}

void alert(const QString& text) {
    userDialogs().showAlert(I18Manager::getString("AppName"), text);
}

QString duplicateText(int slotIndex) {
    return I18Manager::getString("warning19") + QString::number(slotIndex + 1);
}

void handleReceiverReport(const ImageKind& kind, int index, const QByteArray& frame) {
    const quint32 id =
        (byteAt(frame, idBytes + 2) << 16) | (byteAt(frame, idBytes + 1) << 8) | byteAt(frame, idBytes);
    const QString wiId = QString::number(id, 16);
    const int flags = byteAt(frame, flagsByte);
    const int result = checkWiIds(wiId, index, (flags >> manDownFlagBit) & 1, (flags >> standardFlagBit) & 1);
    if (result == wiIdAccepted) {
        setTransmitterWiId(index, wiId, 0, BntLearnEnum::EREASE);
        kind.storeLearntIds();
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

void handlePagerReport(const ImageKind* kind, int index, const QByteArray& frame) {
    const quint32 id =
        (byteAt(frame, idBytes) << 16) | (byteAt(frame, idBytes + 1) << 8) | byteAt(frame, idBytes + 2);
    const QString wiId = QString::number(id, 16);
    const int match = checkPagerWiIds(wiId);
    if (match == -1 || match == index) {
        setTransmitterWiId(index, wiId, byteAt(frame, flagsByte), BntLearnEnum::EREASE);
        if (kind != nullptr && kind->storeLearntIds != nullptr) {
            kind->storeLearntIds();
        }
        return;
    }
    alert(duplicateText(match));
    setTransmitterWiId(index, "0", 0, BntLearnEnum::LEARN);
}

int learnSlotCount(const ImageKind* kind) {
    if (kind != nullptr && kind->learnSlotCount != nullptr) {
        return kind->learnSlotCount();
    }
    return transmittersTab::transmitterCount;
}

} // namespace

void handleLearnReport(const QByteArray& frame) {
    if (frame.size() < reportLength) {
        console::printLine(QString("Learn report of %1 bytes ignored").arg(frame.size()));
        return;
    }
    const int position = byteAt(frame, positionByte);
    const ImageKind* kind = imageKindFor(communication::currentDeviceType);
    if (position >= positionLimit || position < 1 || position > learnSlotCount(kind)) {
        console::printLine(QString("Learn report for position %1 ignored").arg(position));
        return;
    }
    const int index = position - 1;
    if (isReceiver(communication::currentDeviceType)) {
        handleReceiverReport(*kind, index, frame);
    } else {
        handlePagerReport(kind, index, frame);
    }
}

bool takeLearnReport(const QByteArray& frame) {
    if (frames::codeOf(frame) != frames::CMD_LEARN_RESP) {
        return false;
    }
    console::printLine("CMD_LEARN_RESP");
    if (frames::sumMatches(frame)) {
        handleLearnReport(frame);
    } else {
        console::printLine("Frame checksum is not correct, dropped: " + frames::toHex(frame));
    }
    return true;
}
