#pragma once

#include "kind/device_kind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// How firmware reaches a device's boot loader: binary blocks for the "Next Gen." kinds, text
// lines after a handshake line for the others. Pure: no port, no dialog.
namespace firmware {

// Answers of the boot loader, one byte each.
inline constexpr char SOH = 1;
inline constexpr char ACK = 6;
inline constexpr char ACK_ALT = 3; // some boot loaders acknowledge with ETX
inline constexpr char NAK = 21;
inline constexpr char CAN = 24;

inline constexpr int blockDataSize = 64;
inline constexpr int blockLength = 69; // SOH, number, complement, 64 data bytes, CRC high, CRC low
inline constexpr char erasedByte = static_cast<char>(0xFF); // fills the last block (erased flash)
inline constexpr qint64 maximumFileSize = 1024 * 1024;

struct FirmwareFormat {
    std::vector<DeviceType> types;
    bool binary;
    QStringList extensions; // offered by the file chooser, compared without case
    int baudRate;           // of the boot loader
    int settleMs;           // after switching the port to baudRate, before the first send
    bool reopensPort;       // the boot loader comes back as a new port (opened after settleMs)
};

// The format of a device kind; NONE and unknown kinds take the text format.
const FirmwareFormat& formatFor(DeviceType type);

// Block number n (counted from 1; its low 8 bits are sent) with the 64 bytes of data from
// offset; bytes past the end of data are erasedByte. Throws std::out_of_range when offset is
// not inside data.
QByteArray buildBlock(int blockNo, const QByteArray& data, qsizetype offset);

// ":" + the build's handshake digits + carriage return, 88 characters.
QString handshakeLine();

// Text split at every line feed; each line keeps a carriage return that stood before it.
QList<QByteArray> splitLines(const QByteArray& text);
// The lines a text update sends: all of them, without a last one that is empty (the text after
// a final line feed); a line that lacks its closing carriage return gets one, so the boot loader
// sees where each line ends.
QList<QByteArray> linesToSend(const QList<QByteArray>& lines);

// The longest line, without its carriage return, that a line-by-line boot loader takes as one
// record: a longer line is no firmware.
inline constexpr int maximumLineLength = 1024;

// The record formats a text firmware comes in.
enum class RecordFormat {
    none,     // some line is no record of a known format (or the lines mix two formats)
    intelHex, // ":" and hexadecimal digits: count, address, type, data, checksum
    sRecord,  // "S", the type digit, then hexadecimal digits: count, address, data, checksum
};

// What the lines of a text firmware are, found before an update starts.
struct TextCheck {
    RecordFormat format = RecordFormat::none;
    int longLine = -1;      // index of the first line longer than maximumLineLength, or -1
    int longLineLength = 0; // its length without the carriage return
    // Index of the first record whose digits, length or checksum are wrong, or -1. Checked when
    // every line but empty ones is a record (":", or "S" and a digit, then hexadecimal digits only).
    int damagedRecord = -1;
};

// Checks the lines a text update sends (linesToSend).
TextCheck checkTextLines(const QList<QByteArray>& lines);

// The answer a binary boot loader gave in a chunk: the first ACK, NAK or CAN byte, or 0.
char firstAnswer(const QByteArray& chunk);

// The name of a well-known file format ("PDF", "ZIP", "PNG", ...) whose signature starts the
// bytes, or empty: such a file is never firmware, whatever its extension says.
QString knownOtherFormat(const QByteArray& bytes);
// Every byte is printable ASCII, tab, carriage return or line feed: a text file, which a binary
// boot loader cannot take.
bool holdsOnlyText(const QByteArray& bytes);

} // namespace firmware
