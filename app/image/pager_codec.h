#pragma once

#include "image/device_facts.h"
#include "image/image_edit.h"
#include "model/transmitter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Conversions between the pager image (pager_layout.h) and the program's state: the records,
// the rows, the pager settings values and the home tab's device name. The logbook has its own
// decoding (logbook.h).

// The transmitter count that characters 2 and 3 of the serial number give (16, 32, 64, or
// "28" for 128); 16, with a console line, when they give no count.
int pagerCountFromSerial(const QString& serialNumber);
// The count the serial number gives, or nullopt when it gives none.
std::optional<int> pagerCountOf(const QString& serialNumber);

// Decodes the whole image but the logbook: the count from the serial number, entries 0..n-1
// into records 0..n-1, the settings values (clamped), the PIN, the device name. CodecError,
// before anything changes, when the image lacks a field.
void decodePagerImage(const QByteArray& image, const DeviceFacts& device);

// Entries and names 0..count-1 (at most 128) as records, without touching the program's state.
// CodecError when the image lacks an entry or a name.
TransmitterList pagerTransmitters(const QByteArray& image, int count);

// Entries and names 0..count-1 into records 0..count-1; currentTransmitters() becomes
// listTransmitters(). Records count..127 keep what they hold.
void displayPagerWiProgramming(const QByteArray& image, int count);

// The four PIN bytes as text: digits up to the first byte above 9, spaces from there on.
QString convertToNbrString(const QByteArray& image);

// What the screens hold for the transmitters (entries and names 0..n-1) and the settings, the
// menu texts left out: they follow the program's language. InputError as encodePagerTransmitters.
ScreenValues pagerScreenValues();

// The image with entries and names 0..n-1 written in place (image_edit.h) from rows 0..n-1
// (n = the pager's count); the other entries keep their bytes. InputError naming the row for
// a wireless ID that is not a hexadecimal number of at most 24 bits.
QByteArray encodePagerTransmitters(QByteArray image);
// The image with transmitters, device name, settings and PIN written in place, and the menu
// texts of the program's language. InputError as above, or naming the setting (a PIN that is
// not up to four digits, a volume outside 0..5).
QByteArray encodePagerImage(QByteArray image);
// The console lines of a save: each transmitter's stored ID and type, "Row N: ID TYPE", then
// the whole image in hexadecimal.
void tracePagerSave(const QByteArray& image);

// The 38 menu texts the image holds, without their zero padding.
QStringList pagerMenuTexts(const QByteArray& image);

// Writes the current language's text of the key, zero padded, into the 20 bytes at offset.
void readPagerMenuItem(QByteArray& image, const QString& key, int offset);
