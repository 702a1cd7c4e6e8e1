#pragma once

#include <QByteArray>

// Conversions between the receiver image (receiver_layout.h) and the program's state: the
// records, the rows, the receiver settings values and the home tab's device name.

// Decodes the whole image: slots into records 0..15 (currentTransmitters() becomes
// listTransmitters()), the settings values (clamped), the device name. CodecError, before
// anything changes, when the image lacks a field.
void decodeReceiverImage(const QByteArray& image);

// Decodes the sixteen slots into records 0..15 and narrows each row's relay and zone lists.
void displayReceiverWiProgramming(const QByteArray& image);

// The image with the slots written from rows 0..15. InputError naming the row and the field
// (a wireless ID that is not hexadecimal, an alarm time that is not a decimal number).
QByteArray encodeReceiverSlots(QByteArray image);
// The image with slots, device name and settings written. InputError as above, or naming
// the setting.
QByteArray encodeReceiverImage(QByteArray image);

// Writes the rows' slots into programData (after a learn); nothing is sent. A row that cannot
// be stored shows an alert and leaves programData as it was. Returns whether it was stored.
bool readReceiverWiFromScreen();

// The receiver encoder of the save buttons: rows and settings into programData, then
// saveProgrammingData. A value that cannot be stored shows an alert naming it; programData
// stays as it was and nothing is sent. Returns whether the image was stored and sent.
bool readReceiverPogrammingFormScreen();
