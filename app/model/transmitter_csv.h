#pragma once

#include "model/input_messages.h"
#include "model/transmitter.h"
#include "model/transmitter_list.h"

#include <QByteArray>
#include <vector>

// The transmitter list of a receiver or pager on the screens as a CSV file (core/csv_text.h), for
// the spreadsheets technicians keep. Columns: number (1..count), name, wireless ID, type; for
// receivers also zone and, for each of the three alarm lines, relay, alarm type, notification and
// alarm time in seconds. The first row holds the column titles of the current language.
//
// Choices are written as the texts of the current language. On import a choice is that text (in
// any letter case) or the number the device stores for it (relays 1..3). An alarm line beyond the
// first is in use when its relay cell is not empty; the alarm time of a notification without one
// is empty. Names are written without the padding the device adds, and a name that a spreadsheet
// would run as a formula (beginning with = + - @) behind an apostrophe, which reading removes. A file whose
// header row is separated by semicolons (as spreadsheets in many languages save CSV) is read so. UI thread.

// An import that cannot be taken; the message names the line and the column of the file.
class CsvImportError : public InputError {
public:
    using InputError::InputError;
};

// Whether the kind keeps a transmitter list.
bool hasTransmitterCsv(DeviceType type);

// The device's transmitters (its first device.transmitterCount rows) as the rows stand (typed
// but unsaved values included). AppError for a kind without a transmitter list; InputError
// naming a row whose fields cannot be read.
QByteArray exportTransmitterCsv(const ListedDevice& device);

struct ImportedTransmitter {
    int index; // 0-based row
    Transmitter record;
};

// Checks every row of the file first: header row present, column count, row number within the
// device's transmitters (1..device.transmitterCount) and given once, name that the device can
// store (at most transmitterNameBytes of UTF-8, no NUL), wireless ID of at most 24 bits, known choices, alarm
// times 0..255, alarm lines in use not repeating each other (an empty relay leaves its line
// unused, in its place between the others). The first fault throws CsvImportError. The records
// are the named rows' current ones with the file's values, in file order; blank rows are skipped.
std::vector<ImportedTransmitter> readTransmitterCsv(const ListedDevice& device, const QByteArray& bytes);

// Replaces the named rows and their records; rows not named stay. Nothing is sent: the next save
// encodes the rows like typed ones.
void applyImportedTransmitters(const std::vector<ImportedTransmitter>& imported);

// readTransmitterCsv, then applyImportedTransmitters; nothing changes on an error. Gives the
// number of rows replaced.
int importTransmitterCsv(const ListedDevice& device, const QByteArray& bytes);
