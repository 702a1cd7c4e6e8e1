/*
 * Builds and checks link frames the way the simulated device sees them. frame wraps a code and its
 * data in STX, LEN, SUM and ETX; codeOf and intact inspect a received frame; crc16 checksums
 * firmware blocks. The frame builder and the checker share one byte-sum helper.
 */
#include "sim/device_frames.h"

namespace sim::deviceFrames {

namespace {

// Sums the bytes from index from to the end, modulo 256. For example, the bytes 0x02 0x01 0x41
// give 0x44 from index 0 and 0x42 from index 1.
quint8 sumOf(const QByteArray& bytes, int from) {
    unsigned total = 0;
    for (int i = from; i < bytes.size(); ++i) {
        total += static_cast<quint8>(bytes.at(i));
    }
    return static_cast<quint8>(total % 256);
}

} // namespace

QByteArray frame(char code, const QByteArray& data, SumRule rule) {
    QByteArray bytes;
    // LEN counts the code byte plus the data, so empty data gives LEN 1.
    bytes.append(stx).append(static_cast<char>(data.size() + 1)).append(code).append(data);
    bytes.append(static_cast<char>(sumOf(bytes, rule == SumRule::withoutStx ? 1 : 0)));
    return bytes.append(etx);
}

char codeOf(const QByteArray& frame) {
    return frame.size() > 2 ? frame.at(2) : '\0';
}

bool intact(const QByteArray& frame) {
    if (frame.size() < 4 || frame.back() != etx) {
        return false;
    }
    // Drops SUM and ETX. The SUM must match the sum of every byte before it, STX included, so a
    // frame built with withoutStx always fails this check.
    const QByteArray summed = frame.left(frame.size() - 2);
    return static_cast<quint8>(frame.at(frame.size() - 2)) == sumOf(summed, 0);
}

// Bit by bit, most significant first: the register's top bit meets each data bit.
quint16 crc16(const QByteArray& bytes) {
    quint16 crc = 0;
    for (const char byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool dataBit = (static_cast<quint8>(byte) >> bit) & 1;
            const bool topBit = (crc & 0x8000) != 0;
            crc = static_cast<quint16>(crc << 1);
            if (dataBit != topBit) {
                crc ^= 0x1021;
            }
        }
    }
    return crc;
}

} // namespace sim::deviceFrames
