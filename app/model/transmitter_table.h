#pragma once

#include "model/input_messages.h"
#include "model/tab_row.h"
#include "model/transmitter.h"

#include <QString>
#include <optional>

// Copies between the records of currentTransmitters() and the rows of tabRecords().

// Fills every row i from record i with the requested state LEARN. The transmitters page calls
// it when it is built and when its page changes, then lays out its visible rows.
void dataToScreen();

// Copies every row back into its record. All rows are checked first: an RSSI or a non-empty
// alarm-time text that is not a decimal number in byteRange throws InputError naming the row
// and the field, and no record changes. An empty alarm time or RSSI keeps the record's value.
void screenToData();
// The records as the rows stand, without storing them; InputError as screenToData.
TransmitterList recordsFromRows();

// Every record's wiId <- its row's wireless-ID text in upper case (end of the hidden ID edit mode).
void readTransmitterDataFromDisplayAndSetArray();

// A decoding replaced the records: the rows no longer show the image until they are filled.
void markRowsStale();
// Fills the rows from the records when a decoding happened since they were last filled, so an
// encoder never reads the placeholders of rows that were never shown.
void ensureRowsFilled();

// What one byte of a slot holds: alarm times and RSSI.
inline constexpr NumberRange byteRange{0, 255};
// What the three bytes of a stored wireless ID hold.
inline constexpr NumberRange wirelessIdRange{0, 0xFFFFFF};

// A number typed into one of the row's fields: no value for empty text, InputError (naming the
// row as shown, index + 1, and the field) for text that is not a decimal number in the range.
std::optional<qint64> rowDecimal(const TabRowRec& row, const TextController& field, const QString& fieldName,
                                 NumberRange range);
// The row's wireless ID as an image stores it (24 bits): nothing for empty text, InputError
// naming the row for text that is not hexadecimal or needs more than six digits.
std::optional<quint32> rowWirelessId(const TabRowRec& row);

// The row's field as errors name it: "Transmitter N, FIELD".
QString rowFieldName(const TabRowRec& row, const QString& field);
