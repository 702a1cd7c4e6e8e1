/*
 * Builds and checks the frames of the device's command protocol, and gives the CRC and hex helpers
 * used for firmware blocks and logs. A frame is STX, LEN, code, data, a sum byte and ETX; LEN
 * counts the code and the data, and the sum is the low 8 bits of all bytes before it. buildFrame
 * makes each command frame, and sumMatches checks a received one.
 */
#include "link/frames.h"

#include <QStringList>

namespace frames {

namespace {
constexpr int headerLength = 3; // STX, LEN, code

quint8 byteAt(const QByteArray& bytes, int index) {
    return static_cast<quint8>(bytes.at(index));
}

char sumOf(const QByteArray& bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += byteAt(bytes, i);
    }
    return static_cast<char>(sum & 0xFF);
}
} // namespace

QByteArray buildFrame(int code, const QByteArray& data, int totalLength) {
    // Example: one data byte gives len 2 and a 6-byte frame: STX, 2, code, data, the sum at index
    // 4 and ETX at index 5.
    const int len = static_cast<int>(data.size()) + 1;
    const int frameLength = len + 4;
    // A larger totalLength pads with zero bytes after ETX, as shortCommand and learnCommand do up
    // to 16.
    QByteArray frame(std::max(frameLength, totalLength), '\0');
    frame[0] = STX;
    frame[1] = static_cast<char>(len);
    frame[2] = static_cast<char>(code);
    for (int i = 0; i < data.size(); ++i) {
        frame[headerLength + i] = data.at(i);
    }
    frame[len + 2] = sumOf(frame, len + 2);
    frame[len + 3] = ETX;
    return frame;
}

QByteArray initCommand(const QDateTime& when) {
    const QTime time = when.time();
    const QDate date = when.date();
    const char data[] = {static_cast<char>(time.hour()),   static_cast<char>(time.minute()),
                         static_cast<char>(time.second()), static_cast<char>(date.day()),
                         static_cast<char>(date.month()),  static_cast<char>(date.year() - 2000)};
    return buildFrame(CMD_INIT, QByteArray(data, sizeof data));
}

QByteArray getDataCommand(int block) {
    return buildFrame(CMD_GET_DATA, QByteArray(1, static_cast<char>(block)));
}

QByteArray setDataCommand(int block, const QByteArray& image) {
    // The block number, then blockSize bytes of the image from block * blockSize; bytes past the
    // image's end stay 0.
    QByteArray data(1 + blockSize, '\0');
    data[0] = static_cast<char>(block);
    const qsizetype start = static_cast<qsizetype>(block) * blockSize;
    for (int m = 0; m < blockSize && start + m < image.size(); ++m) {
        data[1 + m] = image.at(start + m);
    }
    return buildFrame(CMD_SET_DATA, data);
}

QByteArray shortCommand(int code) {
    return buildFrame(code, {}, 16);
}

QByteArray learnCommand(int slot) {
    return buildFrame(CMD_LEARN, QByteArray(1, static_cast<char>(slot)), 16);
}

int codeOf(const QByteArray& frame) {
    // -1 when the frame is too short to hold a code.
    return frame.size() > codeOffset ? byteAt(frame, codeOffset) : -1;
}

bool sumMatches(const QByteArray& frame) {
    if (frame.size() < 4) {
        return false;
    }
    const int len = byteAt(frame, 1);
    // The frame must hold len + 4 bytes before the sum at len + 2 is read; STX and ETX are not
    // compared.
    if (frame.size() < len + 4) {
        return false;
    }
    return frame.at(len + 2) == sumOf(frame, len + 2);
}

QByteArray crc16(const QByteArray& bytes) {
    quint16 crc = 0;
    for (const char b : bytes) {
        crc ^= static_cast<quint16>(static_cast<quint8>(b) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            // Polynomial 0x1021 with start value 0, most significant bit first.
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
        }
    }
    QByteArray result(2, '\0');
    // Low byte first; buildBlock sends the two in the other order.
    result[0] = static_cast<char>(crc & 0xFF);
    result[1] = static_cast<char>(crc >> 8);
    return result;
}

QString toHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// Decimal values in brackets, for example [2, 16, 3].
QString byteList(const QByteArray& bytes) {
    QStringList values;
    values.reserve(bytes.size());
    for (const char b : bytes) {
        values << QString::number(static_cast<quint8>(b));
    }
    return "[" + values.join(", ") + "]";
}

} // namespace frames
