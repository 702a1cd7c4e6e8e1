#pragma once

#include "image/image_changes.h"
#include "image/image_fields.h"
#include "kind/device_kind.h"

// The receiver image (RECEIVER and RECEIVER_NEXT_GEN): sixteen transmitter slots, the device
// settings and the device name. docs/receiver-image.md describes it.
namespace receiverLayout {

inline constexpr int imageSize = 780;
inline constexpr int slotCount = receiverSlotCount;
inline constexpr int slotSize = 38;

// Fields of a slot, in table order; offsets are from the slot's start.
enum SlotField : size_t {
    slotName,
    slotStatus, // bit 7: low battery; read only
    slotZone,
    slotWiId,
    slotType,
    slotLines, // first of the alarm lines: relay, alarm type, notification, alarm time; 3 times
    slotFieldCount = slotLines + 12,
};

// The part of an alarm line.
enum LinePart : size_t { lineRelay, lineAlarmType, lineNotification, lineAlarmTime, linePartCount };

inline constexpr size_t lineField(int line, LinePart part) {
    return slotLines + static_cast<size_t>(line) * linePartCount + part;
}

inline constexpr int lowBatteryBit = 7;

// Fields of the settings region, in table order; offsets are from the image's start.
enum SettingsField : size_t {
    onOffMode,
    pushTime,
    buzzerVolume,
    greenLed,
    redLed,
    manDownDelay,
    walkInDelay,
    deviceName,
    settingsFieldCount,
};

const FieldTable& slotFields();
const FieldTable& settingsFields();
// The slots and the settings: everything the encoder writes.
const ImageLayout& layout();

inline constexpr int slotStart(int slot) {
    return slot * slotSize;
}

// How many relay choices the receiver with this identification code offers: 3 or 2.
int relayCountForCode(int deviceCode);

} // namespace receiverLayout
