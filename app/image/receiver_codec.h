#pragma once

#include "image/device_facts.h"
#include "image/image_edit.h"
#include "model/transmitter.h"

#include <QByteArray>
#include <QString>

// Conversions between the receiver image (receiver_layout.h) and the program's state: the
// records, the rows, the receiver settings values and the home tab's device name.

// Decodes the whole image: slots into records 0..15 (currentTransmitters() becomes
// listTransmitters()), the settings values (clamped), the device name. CodecError, before
// anything changes, when the image lacks a field.
void decodeReceiverImage(const QByteArray& image, const DeviceFacts& device);

// The sixteen slots as records, without touching the program's state. CodecError when the
// image lacks a slot.
TransmitterList receiverTransmitters(const QByteArray& image);

// Decodes the sixteen slots into records 0..15 and narrows each row's relay and zone lists
// (the relay count follows the identification code).
void displayReceiverWiProgramming(const QByteArray& image, int deviceCode);

// What the screens hold for everything the encoder writes: slots 0..15 from rows 0..15, then
// the settings and the device name. InputError as encodeReceiverSlots.
ScreenValues receiverScreenValues();

// The image with the slots written from rows 0..15, in place (image_edit.h). InputError naming the row and
// the field (a wireless ID that is not hexadecimal, an alarm time that is not a decimal number).
QByteArray encodeReceiverSlots(QByteArray image);
// The image with slots, device name and settings written in place. InputError as above, or naming
// the setting.
QByteArray encodeReceiverImage(QByteArray image);
// The console lines of a save: each slot's stored numbers, "Row N: zone ID type ...".
void traceReceiverSave(const QByteArray& image);

// The stored zone kind (0..255) of slot 0..15; CodecError when the image lacks it.
int receiverSlotZoneKind(const QByteArray& image, int slot);
// The wireless ID of slot 0..15 as lower-case hexadecimal without leading zeros.
QString receiverSlotWiId(const QByteArray& image, int slot);
