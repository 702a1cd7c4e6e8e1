#pragma once

#include "core/app_error.h"
#include "image/field_choices.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Building blocks shared by the image layouts of every device kind: a layout is a table of
// fields (name, offset, width, encoding) that decoding and encoding both walk.

// An image that does not hold a field of its layout; the message names the field and offset.
class CodecError : public AppError {
public:
    using AppError::AppError;
};

enum class FieldEncoding {
    text,         // UTF-8, padded on the right with spaces to the width
    zeroText,     // UTF-8, padded on the right with zero bytes to the width (read without them)
    byte,         // one unsigned byte
    littleEndian, // unsigned, least significant byte first
    bigEndian,    // unsigned, most significant byte first
};

// Whether fields of the encoding hold text rather than a number.
inline bool holdsText(FieldEncoding encoding) {
    return encoding == FieldEncoding::text || encoding == FieldEncoding::zeroText;
}

struct ImageField {
    const char* name; // in the layout's documentation and the codec's errors
    FieldLabel label; // what the user reads (change lists, refusals)
    int offset;       // from the start of the record the table describes
    int width;        // bytes
    FieldEncoding encoding;
    bool keptOnEncode = false; // read-only: encoding leaves the stored bytes as they are
    bool hexadecimal = false;  // a number shown in hexadecimal (wireless IDs)
};

struct FieldValue {
    quint32 number = 0; // numeric encodings
    QString text;       // text fields
    // Compared with the value decoded, never stored: what else decides what the screens show
    // for this field (an alarm time hidden by its line's notification).
    QString context;
    // Non-empty: the value cannot be stored, for this reason (an InputError message). Only a
    // value that is written is refused.
    QString refusal;

    // Same value and context (the refusal follows from them).
    bool sameAs(const FieldValue& other) const {
        return number == other.number && text == other.text && context == other.context;
    }
};

using FieldTable = std::vector<ImageField>;
using FieldValues = std::vector<FieldValue>; // one per field, in table order

// Throws CodecError naming the first field of the table that does not lie within the image.
void requireFields(const QByteArray& image, int base, const FieldTable& table);

FieldValues readFields(const QByteArray& image, int base, const FieldTable& table);
// The field's name in the user's language.
QString shownFieldName(const ImageField& field);

// Stores every field but the kept ones; InputError, before anything is written, for a value
// requireStorable refuses; numbers keep the low bits that fit the width.
void writeFields(QByteArray& image, int base, const FieldTable& table, const FieldValues& values,
                 int transmitterNumber = 0);
// InputError for a value with a refusal or a text that holds a NUL character (named with its
// transmitter when transmitterNumber, counted from 1, is given).
void requireStorable(const ImageField& field, const FieldValue& value, int transmitterNumber = 0);
// Stores one field at base + its offset; the caller checked the room and the value.
void writeField(QByteArray& image, int base, const ImageField& field, const FieldValue& value);

// Fixed-width text: bytes that are not valid UTF-8 are left out (an erased field of 0xFF
// reads as empty) and a zero byte ends the text (a field of zeros reads as empty); the result
// keeps its space padding.
QString decodeFixedText(const QByteArray& bytes);
// The text's UTF-8 form cut at a character boundary to fit width bytes, padded with pad.
QByteArray encodeFixedText(const QString& text, int width, char pad = ' ');

quint32 readNumber(const QByteArray& image, int offset, int width, FieldEncoding encoding);
void writeNumber(QByteArray& image, int offset, int width, FieldEncoding encoding, quint32 value);

// Bit n of a stored byte as 0 or 1.
inline int bitOf(quint32 value, int bit) {
    return static_cast<int>((value >> bit) & 1U);
}
