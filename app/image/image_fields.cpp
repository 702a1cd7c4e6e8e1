/*
 * Reads and writes the fields of a layout table against a byte image. It checks ranges and throws
 * CodecError, assembles numbers from bytes in either byte order, and handles fixed-width UTF-8
 * text: sequences that are not valid UTF-8 are dropped on reading, and text is cut at a character
 * boundary and padded on writing. writeFields checks every value before it writes any field, while
 * writeField relies on its caller for both checks.
 */
#include "image/image_fields.h"

#include "model/input_messages.h"

namespace {

// Length of the valid UTF-8 sequence starting at bytes[i], or 0 when it is not one.
int validSequenceLength(const QByteArray& bytes, int i) {
    const auto byteAt = [&bytes](int position) { return static_cast<unsigned char>(bytes[position]); };
    const unsigned char lead = byteAt(i);
    int length = 0;
    unsigned int lowest = 0;
    // Plain ASCII is one byte long.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid.
    if (i + length > bytes.size()) {
        return 0;
    }
    // Keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    unsigned int codePoint = lead & (0x7FU >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byteAt(i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3FU);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and the
    // surrogates, which UTF-8 may not encode.
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

void requireRange(const QByteArray& image, int offset, int width, const char* name) {
    if (offset < 0 || offset + width > image.size()) {
        throw CodecError(QString("The image of %1 bytes has no room for the %2 (offset %3, %4 bytes)")
                             .arg(image.size())
                             .arg(name)
                             .arg(offset)
                             .arg(width));
    }
}

} // namespace

void requireFields(const QByteArray& image, int base, const FieldTable& table) {
    for (const ImageField& field : table) {
        requireRange(image, base + field.offset, field.width, field.name);
    }
}

FieldValues readFields(const QByteArray& image, int base, const FieldTable& table) {
    requireFields(image, base, table);
    FieldValues values(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const ImageField& field = table[i];
        const int offset = base + field.offset;
        if (holdsText(field.encoding)) {
            values[i].text = decodeFixedText(image.mid(offset, field.width)); // stops at a zero byte
        } else {
            values[i].number = readNumber(image, offset, field.width, field.encoding);
        }
    }
    return values;
}

QString shownFieldName(const ImageField& field) {
    return shownFieldName(field.label, QString::fromUtf8(field.name));
}

void requireStorable(const ImageField& field, const FieldValue& value, int transmitterNumber) {
    if (!value.refusal.isEmpty()) {
        throw InputError(value.refusal);
    }
    // A NUL ends a text on the device: what follows it would be stored but never read back.
    if (holdsText(field.encoding) && value.text.contains(QChar(0))) {
        const QString name = shownFieldName(field);
        throw InputError(inputMessages::holdsNul(
            transmitterNumber > 0 ? inputMessages::transmitterField(transmitterNumber, name) : name));
    }
}

void writeField(QByteArray& image, int base, const ImageField& field, const FieldValue& value) {
    const int offset = base + field.offset;
    if (holdsText(field.encoding)) {
        // A text field is padded with spaces and a zeroText field with zero bytes, matching
        // FieldEncoding.
        const char pad = field.encoding == FieldEncoding::text ? ' ' : '\0';
        image.replace(offset, field.width, encodeFixedText(value.text, field.width, pad));
    } else {
        writeNumber(image, offset, field.width, field.encoding, value.number);
    }
}

void writeFields(QByteArray& image, int base, const FieldTable& table, const FieldValues& values,
                 int transmitterNumber) {
    requireFields(image, base, table);
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i].keptOnEncode) {
            requireStorable(table[i], values.at(i), transmitterNumber);
        }
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i].keptOnEncode) {
            writeField(image, base, table[i], values.at(i));
        }
    }
}

QString decodeFixedText(const QByteArray& bytes) {
    QByteArray valid;
    valid.reserve(bytes.size());
    int i = 0;
    // A zero byte ends the text, and anything after it is never read.
    while (i < bytes.size() && bytes[i] != '\0') {
        const int length = validSequenceLength(bytes, i);
        if (length == 0) {
            // Skips only the one bad byte and resynchronises on the next, so a field of 0xFF bytes
            // reads as empty.
            ++i;
            continue;
        }
        valid.append(bytes.constData() + i, length);
        i += length;
    }
    return QString::fromUtf8(valid);
}

QByteArray encodeFixedText(const QString& text, int width, char pad) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > width) {
        int cut = width;
        // Step back over continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
    }
    // The bytes now fit, so leftJustified only pads them up to width.
    return bytes.leftJustified(width, pad);
}

quint32 readNumber(const QByteArray& image, int offset, int width, FieldEncoding encoding) {
    quint32 value = 0;
    for (int k = 0; k < width; ++k) {
        // Bytes are taken most significant first: big-endian from offset onward, little-endian
        // from the last byte back. E.g. little-endian 34 12 reads 12 and then 34, giving 0x1234.
        const int position = encoding == FieldEncoding::bigEndian ? offset + k : offset + width - 1 - k;
        value = (value << 8) | static_cast<unsigned char>(image[position]);
    }
    return value;
}

void writeNumber(QByteArray& image, int offset, int width, FieldEncoding encoding, quint32 value) {
    for (int k = 0; k < width; ++k) {
        // Byte k of the value, least significant first, goes to the last position for big-endian
        // and to offset + k for little-endian; bits above 8 × width are dropped, so 0x1234 in one
        // byte stores 0x34.
        const int position = encoding == FieldEncoding::bigEndian ? offset + width - 1 - k : offset + k;
        image[position] = static_cast<char>((value >> (8 * k)) & 0xFFU);
    }
}
