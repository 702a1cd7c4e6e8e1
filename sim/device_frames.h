#pragma once

#include <QByteArray>

// The simulated device's own view of the link's frames, written apart from the program's frame
// code so that the end-to-end tests check the program against it instead of agreeing with it:
// STX, LEN (code and data bytes), code, data, SUM (low 8 bits of the sum of every byte before
// it), ETX; and the CRC-16/XMODEM of firmware blocks.
namespace sim::deviceFrames {

inline constexpr char stx = 0x02;
inline constexpr char etx = 0x03;

// Codes as the device firmware knows them: requests from the program, answers of the device.
enum Code : char {
    identifyRequest = 'C',
    readBlockRequest = 'R',
    writeBlockRequest = 'W',
    aliveRequest = 'A',
    learnRequest = 'I',
    learnStopRequest = 'P',
    firmwareRequest = 'F',
    identifyAnswer = 'c',
    readBlockAnswer = 'r',
    writeBlockAnswer = 'w',
    aliveAnswer = 'a',
    learnAnswer = 'i',
    firmwareAnswer = 'f',
};

// How the device computes the SUM of the frames it sends.
enum class SumRule {
    standard,   // every byte before the SUM
    withoutStx, // another convention: the STX left out
};

QByteArray frame(char code, const QByteArray& data, SumRule rule = SumRule::standard);
// The frame's code, or 0 when it is too short to have one.
char codeOf(const QByteArray& frame);
// Whether the frame's last two bytes are the standard SUM of the bytes before them and ETX.
bool intact(const QByteArray& frame);
// CRC-16/XMODEM of the bytes (polynomial 0x1021, start 0, no reflection, no final XOR).
quint16 crc16(const QByteArray& bytes);

} // namespace sim::deviceFrames
