/*
 * Appends to an image a trailer naming the device, and splits a file back into image and marks.
 * compose writes the body (version, device code, image size, three length-prefixed UTF-8 texts,
 * the written flag), then the body's 2-byte length, a CRC-32 of everything so far, and the 8-byte
 * mark. parse works backwards from the mark: the footer gives the body length and so the image
 * size. After the CRC matches, BodyReader reads the fields in compose's order. A file without the
 * mark is a raw image unless it looks like a trailer cut short.
 */
#include "image/programming_file.h"

#include "image/image_fields.h"
#include "image/pager_layout.h"
#include "image/receiver_layout.h"

#include <utility>

namespace programmingFile {

namespace {

const QByteArray magic = QByteArrayLiteral("VEXO-PRG");
constexpr int formatVersion = 1;
// 14 bytes at the file's end; parse needs at least this many to trust the mark.
constexpr int footerSize = 2 + 4 + 8; // body length, CRC-32, magic
// The text's length is stored in a single byte.
constexpr int longestText = 255;
const char* const cutShort = "the programming file's trailer is cut short";

// 0x1234 over two bytes appends 34 12.
void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Reads from the highest byte down; callers check the bounds first. The bytes 34 12 give 0x1234.
quint32 littleEndianAt(const QByteArray& bytes, qsizetype offset, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// The limit counts UTF-8 bytes, not characters: 200 two-byte characters make 400 bytes and are
// refused.
void appendText(QByteArray& out, const QString& text, const char* field) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > longestText) {
        throw CodecError(QString("the %1 is too long for a programming file").arg(field));
    }
    out += static_cast<char>(utf8.size());
    out += utf8;
}

// Reads the body's fields in order; every read is bounded by the body.
class BodyReader {
public:
    explicit BodyReader(QByteArray body) : _body(std::move(body)) {}
    // need() runs before the read, so a body shorter than its fields throws cutShort.
    quint32 number(int width) {
        need(width);
        const quint32 value = littleEndianAt(_body, _at, width);
        _at += width;
        return value;
    }
    QString text() {
        const int length = static_cast<int>(number(1));
        need(length);
        const QString value = QString::fromUtf8(_body.mid(_at, length));
        _at += length;
        return value;
    }
    // Lets parse read the written flag only when a byte is left.
    bool atEnd() const { return _at >= _body.size(); }

private:
    void need(qsizetype bytes) const {
        if (_at + bytes > _body.size()) {
            throw CodecError(cutShort);
        }
    }
    QByteArray _body;
    qsizetype _at = 0;
};

// A file that lost the end of its trailer (a copy or download broken off) no longer ends in the
// mark, but after an image of a known size it still starts like a trailer: the format version,
// a device code and that image size.
bool startsLikeACutTrailer(const QByteArray& bytes) {
    // A file exactly one image long is raw. A longer one is a cut trailer when the byte after the
    // image is format 1 and the four bytes after the device code repeat that image size.
    constexpr int trailerStart = 1 + 1 + 4; // version, device code, image size
    for (const int imageSize : {receiverLayout::imageSize, pagerLayout::imageSize}) {
        if (bytes.size() == imageSize) {
            return false; // a raw image
        }
    }
    for (const int imageSize : {receiverLayout::imageSize, pagerLayout::imageSize}) {
        if (bytes.size() >= imageSize + trailerStart &&
            static_cast<quint8>(bytes[imageSize]) == formatVersion &&
            littleEndianAt(bytes, imageSize + 2, 4) == static_cast<quint32>(imageSize)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Bitwise, with no table. 0u - (crc & 1) is all ones when the low bit is set and zero otherwise,
// so the polynomial is applied only for a set bit.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray compose(const QByteArray& image, const Marks& marks) {
    QByteArray body;
    appendLittleEndian(body, formatVersion, 1);
    appendLittleEndian(body, static_cast<quint32>(marks.deviceCode), 1);
    appendLittleEndian(body, static_cast<quint32>(image.size()), 4);
    appendText(body, marks.serialNumber, "serial number");
    appendText(body, marks.firmwareVersion, "firmware version");
    appendText(body, marks.savedAt.toString(Qt::ISODate), "date");
    appendLittleEndian(body, marks.written ? 1 : 0, 1);

    // The body's length fits two bytes: 7 fixed bytes plus three texts of at most 256 give at most
    // 775.
    QByteArray file = image + body;
    appendLittleEndian(file, static_cast<quint32>(body.size()), 2);
    // The CRC covers the image, the body and the length, but not the mark.
    appendLittleEndian(file, crc32(file), 4);
    return file + magic;
}

Contents parse(const QByteArray& bytes) {
    if (bytes.size() < footerSize || !bytes.endsWith(magic)) {
        if (startsLikeACutTrailer(bytes)) {
            throw CodecError(cutShort);
        }
        return {bytes, std::nullopt};
    }
    const qsizetype footer = bytes.size() - footerSize;
    // imageSize goes negative when the stored length claims more bytes than precede the footer.
    const qsizetype bodySize = littleEndianAt(bytes, footer, 2);
    const qsizetype imageSize = footer - bodySize;
    if (imageSize < 0) {
        throw CodecError("the programming file's trailer is longer than the file");
    }
    // Covers the same bytes as compose's CRC: everything before the checksum.
    if (crc32(bytes.left(footer + 2)) != littleEndianAt(bytes, footer + 2, 4)) {
        throw CodecError("the programming file's checksum does not match: it was changed or cut");
    }
    BodyReader body(bytes.mid(imageSize, bodySize));
    // Only format 1 is read; any other version byte is refused.
    if (body.number(1) != formatVersion) {
        throw CodecError("the programming file was made by a newer version of the program");
    }
    Marks marks;
    marks.deviceCode = static_cast<int>(body.number(1));
    // Ties the body to where the footer says the image ends.
    if (body.number(4) != static_cast<quint32>(imageSize)) {
        throw CodecError("the programming file's image size does not match its trailer");
    }
    marks.serialNumber = body.text();
    marks.firmwareVersion = body.text();
    // A date that does not parse leaves savedAt an invalid QDateTime instead of failing.
    marks.savedAt = QDateTime::fromString(body.text(), Qt::ISODate);
    // Files of earlier versions end after the date.
    marks.written = !body.atEnd() && (body.number(1) & 1U) != 0;
    // Fields a later version adds after these are passed over.
    return {bytes.left(imageSize), marks};
}

} // namespace programmingFile
