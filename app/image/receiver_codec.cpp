/*
 * Converts between the receiver image and the program's state. Decoding reads the sixteen slots
 * into the shared transmitter records and the settings region into the settings tab's values and
 * the device name. Encoding gathers the same fields from the rows and the settings tab as
 * ScreenValues and passes them to imageEdit::writeScreenValues. Every offset comes from
 * receiverLayout's field tables, so a field of slot n lies at slotStart(n) plus that field's
 * offset. receiverTransmitters, traceReceiverSave and the two single-field readers at the end only
 * read the image; the decoders also change shared program state.
 */
#include "image/receiver_codec.h"

#include "core/console.h"
#include "core/main_state.h"
#include "image/image_edit.h"
#include "image/receiver_layout.h"
#include "model/choice_maps.h"
#include "model/input_messages.h"
#include "model/number_text.h"
#include "model/receiver_settings.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

using namespace receiverLayout;

namespace {

// Every field passed here is one byte wide in the layout tables, so the unsigned stored value
// always fits in the int that the records and setters take.
int numberAt(const FieldValues& values, size_t field) {
    return static_cast<int>(values[field].number);
}

// Lines keep their place as stored: a line whose relay is no relay (0 = not in use) between two
// lines in use stays where it is, and extraLines counts up to the last line in use.
Transmitter transmitterFromSlot(const FieldValues& slot) {
    Transmitter record;
    // The ID becomes lower-case hexadecimal without leading zeros: a stored 0x00A1B2 gives "a1b2".
    record.wiId = QString::number(slot[slotWiId].number, 16);
    record.name = slot[slotName].text;
    record.type = numberAt(slot, slotType);
    record.zone = numberAt(slot, slotZone);
    // Only the low battery bit of the status byte reaches the record.
    record.lowBattery = bitOf(slot[slotStatus].number, lowBatteryBit);
    for (int line = 0; line < alarmLineCount; ++line) {
        const TransmitterLine to = transmitterLine(record, line);
        to.relay = numberAt(slot, lineField(line, lineRelay));
        to.alarmType = numberAt(slot, lineField(line, lineAlarmType));
        to.notification = numberAt(slot, lineField(line, lineNotification));
        // A line whose notification carries no time gets 0 in the record, whatever byte is stored.
        to.alarmTime =
            to.notification == notificationWithoutTime ? 0 : numberAt(slot, lineField(line, lineAlarmTime));
        if (line > 0 && relayInUse(to.relay)) {
            record.extraLines = line;
        }
    }
    return record;
}

// Gives the number of the shown choice in the unsigned form that field values hold.
quint32 storedChoice(const TextToNumberMap& map, const QString& text) {
    return static_cast<quint32>(numberOfChoice(map, text)); // -1 stores 0xFF
}

// Relay choices are stored from 1, leaving 0 for a line not in use. Text missing from the list
// gives -1 + 1 = 0, the same as an unused line.
quint32 storedRelay(const TextController& shown, bool used) {
    return used ? static_cast<quint32>(numberOfChoice(transmittersTab::relayValItems, shown.text()) + 1) : 0;
}

FieldValues slotFromRow(TabRowRec& row) {
    using namespace transmittersTab;
    FieldValues slot(slotFieldCount);
    slot[slotName].text = row.nameController.text();
    // A row without a usable wireless ID leaves the field as constructed.
    if (const auto wiId = rowWirelessId(row)) {
        slot[slotWiId].number = *wiId;
    }
    slot[slotType].number = storedChoice(typeValItems, row.typeController.text());
    slot[slotZone].number = storedChoice(zoneValItems, row.zoneController.text());
    for (int line = 0; line < alarmLineCount; ++line) {
        const RowLine from = rowLine(row, line);
        slot[lineField(line, lineRelay)].number = storedRelay(from.relayController, line <= row.extraLines);
        const quint32 notification = storedChoice(notificationValItems, from.notificationController.text());
        slot[lineField(line, lineAlarmType)].number =
            storedChoice(alarmTypeValItems, from.alarmTypeController.text());
        slot[lineField(line, lineNotification)].number = notification;
        // The time is read as a decimal number within byteRange. The field name is numbered from 1
        // (line + 1) to match the label the user sees.
        const auto time =
            rowDecimal(row, from.alarmTimeController, inputMessages::alarmTimeField(line + 1), byteRange);
        FieldValue& alarmTime = slot[lineField(line, lineAlarmTime)];
        // An empty time stores 0.
        alarmTime.number = time ? static_cast<quint32>(*time) : 0;
        // A time hidden by a notification without time is stored as it was until the
        // notification changes: then the time shown (empty: 0) is written.
        alarmTime.context = QString::number(notification);
    }
    return slot;
}

// One region per slot, starting at slotStart(n): slot 3 starts at 3 × 38 = 114. Each region is
// filled from row n and carries n + 1, the row counted from 1 as in slotTrace.
ScreenValues slotValues() {
    ScreenValues regions;
    for (int n = 0; n < slotCount; ++n) {
        regions.push_back({slotStart(n), &slotFields(), slotFromRow(transmittersTab::tabRow(n)), n + 1});
    }
    return regions;
}

// Numeric settings also carry a refusal from outOfRangeRefusal. Each LED stores 0 for ledOn or
// ledOnBuzzer and 1 otherwise, the same mapping that decodeReceiverImage reads back.
FieldValues settingsFromScreen() {
    using namespace settingsTab;
    FieldValues settings(settingsFieldCount);
    settings[onOffMode].number = static_cast<quint32>(getOnOffButton());
    settings[pushTime].number = static_cast<quint32>(getOnOffButtonPushTime());
    settings[pushTime].refusal = outOfRangeRefusal(NumberSetting::pushTime);
    settings[buzzerVolume].number = static_cast<quint32>(getBuzzerVolume());
    settings[buzzerVolume].refusal = outOfRangeRefusal(NumberSetting::buzzerVolume);
    settings[greenLed].number = _greenLedOnOffButton == GreenLedButton::ledOn ? 0 : 1;
    settings[redLed].number = _redLedButton == RedLedButton::ledOnBuzzer ? 0 : 1;
    settings[walkInDelay].number = static_cast<quint32>(getWalkInDelay());
    settings[walkInDelay].refusal = outOfRangeRefusal(NumberSetting::walkInDelay);
    settings[manDownDelay].number = static_cast<quint32>(getManDownDelay());
    settings[manDownDelay].refusal = outOfRangeRefusal(NumberSetting::manDownDelay);
    settings[deviceName].text = getDeviceName();
    return settings;
}

// Fields print in SlotField order from slotZone onward, so the name and status are skipped. The
// wireless ID is masked to its three bytes and every other field to one byte.
QString slotTrace(int rowIndex, const FieldValues& slot) {
    QStringList numbers;
    for (size_t field = slotZone; field < slotFieldCount; ++field) {
        numbers << QString::number(slot[field].number & (field == slotWiId ? 0xFFFFFFU : 0xFFU));
    }
    return QString("Row %1: %2").arg(rowIndex + 1).arg(numbers.join(' '));
}

} // namespace

// Every slot is checked with requireFields before any is read, so a short image fails before a
// record is built.
TransmitterList receiverTransmitters(const QByteArray& image) {
    for (int n = 0; n < slotCount; ++n) {
        requireFields(image, slotStart(n), slotFields());
    }
    TransmitterList records;
    for (int n = 0; n < slotCount; ++n) {
        records.push_back(transmitterFromSlot(readFields(image, slotStart(n), slotFields())));
    }
    return records;
}

// The image is decoded before the loop, so a failing image leaves the shared list untouched. The
// list must hold at least slotCount records, since they are replaced by index.
// useDecodedTransmitters and markRowsStale run only once all records are in place.
void displayReceiverWiProgramming(const QByteArray& image, int deviceCode) {
    const TransmitterList decoded = receiverTransmitters(image);
    const int relayCount = relayCountForCode(deviceCode);
    TransmitterList& records = transmitterRecords::listTransmitters();
    for (int n = 0; n < slotCount; ++n) {
        const Transmitter& record = decoded[static_cast<size_t>(n)];
        console::printLine("ulWIid val:" + record.wiId);
        setRelayAccItem(n, relayCount);
        setZoneItem(n, record.zone);
        records[static_cast<size_t>(n)] = record;
    }
    transmittersTab::useDecodedTransmitters();
    markRowsStale();
}

// The settings are read before displayReceiverWiProgramming changes any state, and that call
// checks every slot before it writes. This order keeps a short image from changing anything.
void decodeReceiverImage(const QByteArray& image, const DeviceFacts& device) {
    using namespace settingsTab;
    const FieldValues settings = readFields(image, 0, settingsFields());
    displayReceiverWiProgramming(image, device.deviceCode);
    const QString name = settings[deviceName].text;
    // Stored 1 and 2 select cantTurnOff and pushTime; 0 and any other value fall back to onOff.
    switch (numberAt(settings, onOffMode)) {
    case 1:
        _onOffButton = OnOffButton::cantTurnOff;
        break;
    case 2:
        _onOffButton = OnOffButton::pushTime;
        break;
    default:
        _onOffButton = OnOffButton::onOff;
    }
    setOnOffButtonPushTime(numberAt(settings, pushTime));
    setBuzzerVolume(numberAt(settings, buzzerVolume));
    setManDownDelay(numberAt(settings, manDownDelay));
    setWalkInDelay(numberAt(settings, walkInDelay));
    // For both LEDs, 0 means the first button, the same mapping that settingsFromScreen writes.
    _greenLedOnOffButton = numberAt(settings, greenLed) == 0 ? GreenLedButton::ledOn : GreenLedButton::ledOff;
    _redLedButton = numberAt(settings, redLed) == 0 ? RedLedButton::ledOnBuzzer : RedLedButton::ledOnConfirm;
    setDeviceName(name);
    // The name goes both into the settings and onto the home tab's controller.
    mainModule::deviceNameController.setText(name);
    console::printLine("Device name: " + name);
}

// The slot regions come first, then the settings region at 0 with absolute offsets. The last slot
// ends at 16 × 38 = 608, where the first setting lies.
ScreenValues receiverScreenValues() {
    ScreenValues regions = slotValues();
    regions.push_back({0, &settingsFields(), settingsFromScreen()});
    return regions;
}

// Only the slot regions are passed, so the settings and the device name stay as they are in image.
QByteArray encodeReceiverSlots(QByteArray image) {
    imageEdit::writeScreenValues(image, slotValues());
    return image;
}

// Reads each slot back from the image it is given and prints one line per slot.
void traceReceiverSave(const QByteArray& image) {
    for (int n = 0; n < slotCount; ++n) {
        console::printLine(slotTrace(n, readFields(image, slotStart(n), slotFields())));
    }
}

QByteArray encodeReceiverImage(QByteArray image) {
    imageEdit::writeScreenValues(image, receiverScreenValues());
    return image;
}

namespace {

// Checks just this one field rather than the whole slot, then reads it at the slot's start plus
// the field's offset. The wireless ID of slot 2 is read from 76 + 22 = 98: three bytes,
// little-endian.
quint32 slotNumber(const QByteArray& image, int slot, SlotField field) {
    const ImageField& stored = slotFields()[field];
    requireFields(image, slotStart(slot), {stored});
    return readNumber(image, slotStart(slot) + stored.offset, stored.width, stored.encoding);
}

} // namespace

int receiverSlotZoneKind(const QByteArray& image, int slot) {
    return static_cast<int>(slotNumber(image, slot, slotZone));
}

// The same formatting that transmitterFromSlot gives the record's ID.
QString receiverSlotWiId(const QByteArray& image, int slot) {
    return QString::number(slotNumber(image, slot, slotWiId), 16);
}
