/*
 * Holds the pure rules of a firmware update: the format table per kind, the checks that decide
 * whether text lines are intact Intel HEX or S-record records, the layout of a binary block and of
 * the text lines sent, the reading of the boot loader's answer bytes, and the recognition of files
 * that are plainly no firmware. checkTextLines makes two passes: the first finds the first
 * over-long line and whether every non-empty line is a record, and the second runs only then, to
 * find the first damaged record. Every function works only on the bytes it is given.
 */
#include "link/firmware_format.h"

#include "build_settings.h"
#include "link/frames.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace firmware {

namespace {

// A format name and the bytes its files start with; several entries may share one name.
struct FileSignature {
    const char* format;
    QByteArray start;
};

// Files a technician may pick by mistake (a document, an archive, a picture, a program).
const std::vector<FileSignature>& otherFormats() {
    // Built once on first use; knownOtherFormat walks it in order and reports the first entry
    // whose bytes start the file.
    static const std::vector<FileSignature> table{
        {"PDF", QByteArrayLiteral("%PDF")},
        {"ZIP", QByteArrayLiteral("PK\x03\x04")},
        {"ZIP", QByteArrayLiteral("PK\x05\x06")},
        {"ZIP", QByteArrayLiteral("PK\x07\x08")},
        {"PNG", QByteArrayLiteral("\x89PNG\r\n\x1a\n")},
        {"JPEG", QByteArrayLiteral("\xFF\xD8\xFF")},
        {"GIF", QByteArrayLiteral("GIF87a")},
        {"GIF", QByteArrayLiteral("GIF89a")},
        {"ELF", QByteArrayLiteral("\x7F"
                                  "ELF")},
        {"gzip", QByteArrayLiteral("\x1F\x8B\x08")},
        {"7z", QByteArrayLiteral("7z\xBC\xAF\x27\x1C")},
        {"RAR", QByteArrayLiteral("Rar!\x1A\x07")},
        {"RTF", QByteArrayLiteral("{\\rtf")},
        {"Office", QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")},
    };
    return table;
}

// formatFor falls back to the last entry, so the text format must stay last and new kinds go
// before it.
const std::vector<FirmwareFormat>& formats() {
    static const std::vector<FirmwareFormat> table{
        {{DeviceType::RECEIVER_NEXT_GEN, DeviceType::REPEATER_NEXT_GEN}, true, {"EFW"}, 230400, 30, false},
        {{DeviceType::PAGER_NEXT_GEN}, true, {"EFW"}, 230400, 2000, true},
        {{DeviceType::NONE, DeviceType::RECEIVER, DeviceType::REPEATER, DeviceType::PAGER},
         false,
         {"FW", "FW2", "doc"},
         115200,
         0,
         false},
    };
    return table;
}

// Drops one trailing carriage return, so lines that end in CR LF and lines that end in LF alone
// are measured and parsed alike.
QByteArray withoutCarriageReturn(const QByteArray& line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// An empty run counts as no digits, so a line of only ':' is no record.
bool allHexDigits(const QByteArray& digits) {
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// The record format a line is written in, judged by its first characters and its digits only.
RecordFormat lineFormat(const QByteArray& line) {
    // Only the characters are judged here; count, length and checksum are left to the intact
    // checks, so ':0A' counts as Intel HEX though it is too short.
    if (line.startsWith(':') && allHexDigits(line.mid(1))) {
        return RecordFormat::intelHex;
    }
    // A size above 2 needs at least one hexadecimal digit after 'S' and the type digit.
    if (line.size() > 2 && line.at(0) == 'S' && line.at(1) >= '0' && line.at(1) <= '9' &&
        allHexDigits(line.mid(2))) {
        return RecordFormat::sRecord;
    }
    return RecordFormat::none;
}

// The record's bytes from its hexadecimal digits; nothing for an odd number of digits.
std::optional<QByteArray> recordBytes(const QByteArray& digits) {
    // An odd count would leave half a byte, so the record counts as damaged.
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    return QByteArray::fromHex(digits);
}

quint8 byteSum(const QByteArray& bytes) {
    quint8 sum = 0;
    for (const char b : bytes) {
        // The cast after each addition keeps the low 8 bits, so the sum wraps modulo 256, which is
        // what both checksums are defined on.
        sum = static_cast<quint8>(sum + static_cast<quint8>(b));
    }
    return sum;
}

// Count, two address bytes, type (0 to 5), data, checksum; all bytes sum to 0.
bool intelHexRecordIntact(const QByteArray& line) {
    const std::optional<QByteArray> bytes = recordBytes(line.mid(1));
    // Count, two address bytes, type and checksum: a record holds these five bytes even with no
    // data.
    constexpr int framing = 5;
    // Example ':00000001FF': bytes 00 00 00 01 FF, size 5, count 0 equals 5 - 5, type 1, and the
    // sum 0x100 wraps to 0, so it is intact.
    return bytes && bytes->size() >= framing &&
           static_cast<quint8>(bytes->at(0)) == bytes->size() - framing &&
           static_cast<quint8>(bytes->at(3)) <= 5 && byteSum(*bytes) == 0;
}

// Count, address (2, 3 or 4 bytes by type; no type 4), data, checksum; the count counts the bytes
// after it, and all bytes sum to 0xFF.
bool sRecordIntact(const QByteArray& line) {
    // Indexed by the type digit; lineFormat passes only lines whose second character is a digit,
    // so the index is 0 to 9.
    static const int addressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    const int type = line.at(1) - '0';
    const std::optional<QByteArray> bytes = recordBytes(line.mid(2));
    // Example 'S9030000FC': type 9, bytes 03 00 00 FC, size 4 is at least 2 + 2, count 3 equals 4
    // - 1, and the sum is 0xFF, so it is intact.
    return type != 4 && bytes && bytes->size() >= addressBytes[type] + 2 &&
           static_cast<quint8>(bytes->at(0)) == bytes->size() - 1 && byteSum(*bytes) == 0xFF;
}

} // namespace

TextCheck checkTextLines(const QList<QByteArray>& lines) {
    TextCheck check;
    // Empty lines say nothing about the format; any other line that is no record ends the check.
    std::optional<RecordFormat> common;
    bool allRecords = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = withoutCarriageReturn(lines.at(i));
        // Runs before the record test, so an over-long line is reported even when the lines turn
        // out to be no records.
        if (check.longLine < 0 && line.size() > maximumLineLength) {
            check.longLine = i;
            check.longLineLength = static_cast<int>(line.size());
        }
        if (line.isEmpty()) {
            continue;
        }
        const RecordFormat format = lineFormat(line);
        allRecords = allRecords && format != RecordFormat::none;
        // The first record sets common; a line in another format turns it into none for good, e.g.
        // an Intel HEX line followed by an S-record line.
        common = !common || *common == format ? format : RecordFormat::none;
    }
    // No non-empty line leaves common unset; the format then stays none and no record is checked.
    if (!allRecords || !common) {
        return check;
    }
    // For mixed formats this is none, yet the loop below still checks each line by its own format.
    check.format = *common;
    // Stops at the first damaged record; because allRecords held, every non-empty line here is one
    // of the two formats.
    for (int i = 0; i < lines.size() && check.damagedRecord < 0; ++i) {
        const QByteArray line = withoutCarriageReturn(lines.at(i));
        if (line.isEmpty()) {
            continue;
        }
        const bool intact =
            lineFormat(line) == RecordFormat::intelHex ? intelHexRecordIntact(line) : sRecordIntact(line);
        if (!intact) {
            check.damagedRecord = i;
        }
    }
    return check;
}

const FirmwareFormat& formatFor(DeviceType type) {
    const FirmwareFormat* format = findForDeviceType(formats(), type);
    return format != nullptr ? *format : formats().back();
}

// Example: 100 data bytes, offset 64, block 257: number byte 1, complement 254, 36 data bytes then
// 28 erasedByte, then the CRC: 69 bytes.
QByteArray buildBlock(int blockNo, const QByteArray& data, qsizetype offset) {
    if (offset < 0 || offset >= data.size()) {
        throw std::out_of_range("a firmware block must start inside the data");
    }
    const quint8 number = static_cast<quint8>(blockNo & 0xFF);
    QByteArray block;
    block.reserve(blockLength);
    block.append(SOH);
    block.append(static_cast<char>(number));
    block.append(static_cast<char>(255 - number));
    // mid takes at most 64 bytes; leftJustified pads a short last piece to exactly 64.
    block.append(data.mid(offset, blockDataSize).leftJustified(blockDataSize, erasedByte));
    // The CRC covers only the 64 data bytes, not SOH, the number or the complement.
    const QByteArray crc = frames::crc16(block.mid(3, blockDataSize)); // low byte first
    // crc16 gives the low byte first, so byte 1 then byte 0 sends the high byte first.
    block.append(crc.at(1));
    block.append(crc.at(0));
    return block;
}

QString handshakeLine() {
    return ':' + QString::fromLatin1(buildSettings::firmwareHandshakeDigits) + '\r';
}

// The text after the last line feed becomes a final line, empty when the file ends with one.
QList<QByteArray> splitLines(const QByteArray& text) {
    return text.split('\n');
}

QList<QByteArray> linesToSend(const QList<QByteArray>& lines) {
    QList<QByteArray> sent = lines;
    // Only one trailing empty line is removed; empty lines inside the text are sent as a lone
    // carriage return.
    if (!sent.isEmpty() && sent.last().isEmpty()) {
        sent.removeLast();
    }
    for (QByteArray& line : sent) {
        if (!line.endsWith('\r')) {
            line.append('\r');
        }
    }
    return sent;
}

// The first of the four answer bytes wins: a chunk holding NAK and then ACK gives NAK. ACK_ALT is
// reported as ACK, and 0 is none of the answers.
char firstAnswer(const QByteArray& chunk) {
    for (const char b : chunk) {
        if (b == ACK || b == ACK_ALT || b == NAK || b == CAN) {
            return b == ACK_ALT ? ACK : b;
        }
    }
    return 0;
}

QString knownOtherFormat(const QByteArray& bytes) {
    for (const FileSignature& signature : otherFormats()) {
        if (bytes.startsWith(signature.start)) {
            return QString::fromLatin1(signature.format);
        }
    }
    return {};
}

// An empty array gives true; any byte of 0x80 or above, as in UTF-8 beyond ASCII, gives false.
bool holdsOnlyText(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
    });
}

} // namespace firmware
