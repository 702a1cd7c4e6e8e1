#include "image/receiver_codec.h"

#include "core/console.h"
#include "core/main_state.h"
#include "image/receiver_layout.h"
#include "model/choice_maps.h"
#include "model/input_error.h"
#include "model/number_text.h"
#include "model/receiver_settings.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

using namespace receiverLayout;

namespace {

int numberAt(const FieldValues& values, size_t field) {
    return static_cast<int>(values[field].number);
}

bool usedRelay(int stored) {
    return stored >= 1 && stored <= 3;
}

Transmitter transmitterFromSlot(const FieldValues& slot) {
    Transmitter record;
    record.wiId = QString::number(slot[slotWiId].number, 16);
    record.name = slot[slotName].text;
    record.type = numberAt(slot, slotType);
    record.zone = numberAt(slot, slotZone);
    record.lowBattery = bitOf(slot[slotStatus].number, lowBatteryBit);
    for (int line = 0; line < alarmLineCount; ++line) {
        const TransmitterLine to = transmitterLine(record, line);
        const int relay = numberAt(slot, lineField(line, lineRelay));
        to.relay = (line == 0 || usedRelay(relay)) ? relay : 1;
        to.alarmType = numberAt(slot, lineField(line, lineAlarmType));
        to.notification = numberAt(slot, lineField(line, lineNotification));
        to.alarmTime = to.notification == notificationWithoutTime ? 0 : numberAt(slot, lineField(line, lineAlarmTime));
    }
    record.extraLines = (usedRelay(numberAt(slot, lineField(1, lineRelay))) ? 1 : 0) +
                        (usedRelay(numberAt(slot, lineField(2, lineRelay))) ? 1 : 0);
    return record;
}

quint32 storedChoice(const TextToNumberMap& map, const QString& text) {
    return static_cast<quint32>(numberOfChoice(map, text)); // -1 stores 0xFF
}

quint32 storedRelay(const TextController& shown, bool used) {
    return used ? static_cast<quint32>(numberOfChoice(transmittersTab::relayValItems, shown.text()) + 1) : 0;
}

FieldValues slotFromRow(TabRowRec& row) {
    using namespace transmittersTab;
    FieldValues slot(slotFieldCount);
    slot[slotName].text = row.nameController.text();
    if (const auto wiId = rowWirelessId(row)) {
        slot[slotWiId].number = *wiId;
    }
    slot[slotType].number = storedChoice(typeValItems, row.typeController.text());
    slot[slotZone].number = storedChoice(zoneValItems, row.zoneController.text());
    for (int line = 0; line < alarmLineCount; ++line) {
        const RowLine from = rowLine(row, line);
        slot[lineField(line, lineRelay)].number = storedRelay(from.relayController, line <= row.extraLines);
        slot[lineField(line, lineAlarmType)].number =
            storedChoice(alarmTypeValItems, from.alarmTypeController.text());
        slot[lineField(line, lineNotification)].number =
            storedChoice(notificationValItems, from.notificationController.text());
        const auto time =
            rowDecimal(row, from.alarmTimeController, inputMessages::alarmTimeField(line + 1), byteRange);
        slot[lineField(line, lineAlarmTime)].number = time ? static_cast<quint32>(*time) : 0;
    }
    return slot;
}

QString slotTrace(int rowIndex, const FieldValues& slot) {
    QStringList numbers;
    for (size_t field = slotZone; field < slotFieldCount; ++field) {
        numbers << QString::number(slot[field].number & (field == slotWiId ? 0xFFFFFFU : 0xFFU));
    }
    return QString("Row %1: %2").arg(rowIndex + 1).arg(numbers.join(' '));
}

} // namespace

void displayReceiverWiProgramming(const QByteArray& image, int deviceCode) {
    for (int n = 0; n < slotCount; ++n) {
        requireFields(image, slotStart(n), slotFields());
    }
    const int relayCount = relayCountForCode(deviceCode);
    TransmitterList& records = communication::listTransmitters();
    for (int n = 0; n < slotCount; ++n) {
        const FieldValues slot = readFields(image, slotStart(n), slotFields());
        const Transmitter record = transmitterFromSlot(slot);
        console::printLine("ulWIid val:" + record.wiId);
        setRelayAccItem(n, relayCount);
        setZoneItem(n, record.zone);
        records[static_cast<size_t>(n)] = record;
    }
    transmittersTab::useDecodedTransmitters();
    markRowsStale();
}

void decodeReceiverImage(const QByteArray& image, const DeviceFacts& device) {
    using namespace settingsTab;
    const FieldValues settings = readFields(image, 0, settingsFields());
    displayReceiverWiProgramming(image, device.deviceCode);
    const QString name = settings[deviceName].text;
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
    _greenLedOnOffButton = numberAt(settings, greenLed) == 0 ? GreenLedButton::ledOn : GreenLedButton::ledOff;
    _redLedButton = numberAt(settings, redLed) == 0 ? RedLedButton::ledOnBuzzer : RedLedButton::ledOnConfirm;
    setDeviceName(name);
    mainModule::deviceNameController.setText(name);
    console::printLine("Device name: " + name);
}

QByteArray encodeReceiverSlots(QByteArray image) {
    std::vector<FieldValues> encodedSlots;
    for (int n = 0; n < slotCount; ++n) {
        encodedSlots.push_back(slotFromRow(transmittersTab::tabRow(n)));
    }
    for (int n = 0; n < slotCount; ++n) {
        writeFields(image, slotStart(n), slotFields(), encodedSlots[static_cast<size_t>(n)], n + 1);
    }
    return image;
}

void traceReceiverSave(const QByteArray& image) {
    for (int n = 0; n < slotCount; ++n) {
        console::printLine(slotTrace(n, readFields(image, slotStart(n), slotFields())));
    }
}

QByteArray encodeReceiverImage(QByteArray image) {
    using namespace settingsTab;
    FieldValues settings(settingsFieldCount);
    settings[onOffMode].number = static_cast<quint32>(getOnOffButton());
    settings[pushTime].number = static_cast<quint32>(getOnOffButtonPushTime());
    settings[buzzerVolume].number = static_cast<quint32>(getBuzzerVolume());
    settings[greenLed].number = _greenLedOnOffButton == GreenLedButton::ledOn ? 0 : 1;
    settings[redLed].number = _redLedButton == RedLedButton::ledOnBuzzer ? 0 : 1;
    settings[walkInDelay].number = static_cast<quint32>(getWalkInDelay());
    settings[manDownDelay].number = static_cast<quint32>(getManDownDelay());
    settings[deviceName].text = getDeviceName();
    requireSettingsInRange();
    requireFields(image, 0, settingsFields());
    image = encodeReceiverSlots(std::move(image));
    writeFields(image, 0, settingsFields(), settings);
    return image;
}

namespace {

quint32 slotNumber(const QByteArray& image, int slot, SlotField field) {
    const ImageField& stored = slotFields()[field];
    requireFields(image, slotStart(slot), {stored});
    return readNumber(image, slotStart(slot) + stored.offset, stored.width, stored.encoding);
}

} // namespace

int receiverSlotZoneKind(const QByteArray& image, int slot) {
    return static_cast<int>(slotNumber(image, slot, slotZone));
}

QString receiverSlotWiId(const QByteArray& image, int slot) {
    return QString::number(slotNumber(image, slot, slotWiId), 16);
}
