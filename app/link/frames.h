#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Frames on the device link: STX, LEN, code, data (LEN - 1 bytes), SUM, ETX. LEN counts the
// bytes from the code up to the last data byte; SUM is the low 8 bits of the sum of every byte
// before it, STX and LEN included. A frame is LEN + 4 bytes long.
namespace frames {

inline constexpr char STX = 2;
inline constexpr char ETX = 3;

// Commands the program sends.
inline constexpr int CMD_INIT = 'C';
inline constexpr int CMD_GET_DATA = 'R';
inline constexpr int CMD_SET_DATA = 'W';
inline constexpr int CMD_ALIVE = 'A';
inline constexpr int CMD_LEARN = 'I';
inline constexpr int CMD_LEARN_STOP = 'P';
inline constexpr int CMD_FWUPDATE = 'F';

// Answers of the device (byte 2 of a received frame).
inline constexpr int CMD_INIT_RESP = 'c';
inline constexpr int CMD_GET_DATA_RESP = 'r';
inline constexpr int CMD_SET_DATA_RESP = 'w';
inline constexpr int CMD_LEARN_RESP = 'i';
inline constexpr int CMD_FWUPDATE_RESP = 'f';

inline constexpr int blockSize = 64;
inline constexpr int codeOffset = 2;

// A frame with the code and data, zero-padded after the ETX to totalLength bytes (at least
// the frame's own length).
QByteArray buildFrame(int code, const QByteArray& data, int totalLength = 0);

// The 11-byte identification request with the local date and time of `when`.
QByteArray initCommand(const QDateTime& when);
// The 6-byte request for image block n.
QByteArray getDataCommand(int block);
// The 70-byte write of image block n; bytes past the image's end are sent as 0.
QByteArray setDataCommand(int block, const QByteArray& image);
// The 16-byte frame of a command without data (CMD_ALIVE, CMD_LEARN_STOP, CMD_FWUPDATE).
QByteArray shortCommand(int code);
// The 16-byte CMD_LEARN for a slot (low 8 bits).
QByteArray learnCommand(int slot);

// Code of a received frame, or -1 when it is shorter than 3 bytes.
int codeOf(const QByteArray& frame);
// The SUM byte matches the bytes before it (and the frame is long enough to hold one).
bool sumMatches(const QByteArray& frame);

// CRC-16/XMODEM; two bytes, low byte first.
QByteArray crc16(const QByteArray& bytes);

// "0207430e": two lowercase hex digits a byte, no separator (the "resp: " format).
QString toHex(const QByteArray& bytes);
// "[2, 7, 67]": the byte values as decimal numbers.
QString byteList(const QByteArray& bytes);

} // namespace frames
