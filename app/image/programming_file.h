#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// Programming files: the raw image, followed (in the files this program writes) by a trailer
// that names the device the image came from. Readers that expect a raw image find it at the
// start. Layout in docs/programming-file.md.
namespace programmingFile {

// What a file says about the device it was saved from.
struct Marks {
    int deviceCode = 0;      // identification code (3 receiver, 4 repeater, 7 pager Next Gen., ...)
    QString serialNumber;    // as the device sent it
    QString firmwareVersion; // as the home tab shows it
    QDateTime savedAt;       // local time with its offset from UTC
    bool written = false;    // the image a confirmed write left on the device (a backup of it)
};

struct Contents {
    QByteArray image;
    std::optional<Marks> marks; // none for a raw file
};

// The image followed by the trailer. CodecError when a text does not fit its field (255 bytes).
QByteArray compose(const QByteArray& image, const Marks& marks);

// A raw file (one that does not end in the trailer's mark) is all image. CodecError naming the
// fault when the file ends in the mark but the trailer is damaged, cut or of a newer format, and
// when a file of no image size holds the start of a trailer after an image (its end was cut).
Contents parse(const QByteArray& bytes);

// CRC-32 as zip and zlib compute it (reflected polynomial 0xEDB88320).
quint32 crc32(const QByteArray& bytes);

} // namespace programmingFile
