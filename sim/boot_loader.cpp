/*
 * Simulates a device's firmware receiver. take passes each byte to takeByte, which gathers a
 * binary block or a text line in _pending. When the block or line is complete, takeByte hands it
 * to judgeBlock or judgeLine. Those check integrity, order and the fault options. accept then
 * appends the data to _received, counts it and mirrors it to the file. Once cancelled, take reads
 * no more bytes, so later input gets no answer.
 */
#include "sim/boot_loader.h"

#include "build_settings.h"
#include "link/firmware_format.h"
#include "sim/device_frames.h"

#include <QFile>
#include <stdexcept>

namespace sim {

using namespace firmware;

BootLoader::BootLoader(bool binary, const SimFaults& faults, QString receivedFile)
    : _binary(binary), _faults(faults), _receivedFile(std::move(receivedFile)) {
    // Truncates the file at construction, so it never holds bytes from an earlier run.
    writeReceived({}, true);
}

QByteArray BootLoader::take(const QByteArray& bytes) {
    QByteArray answers;
    for (const char b : bytes) {
        if (_cancelled) {
            break;
        }
        answers += takeByte(b);
    }
    return answers;
}

QByteArray BootLoader::takeByte(char b) {
    if (_binary && _pending.isEmpty()) {
        if (b == CAN) {
            _cancelled = true;
        }
        if (b != SOH) {
            return {}; // waits for the start of a block
        }
    }
    if (!_binary && b == CAN && _pending.isEmpty()) {
        _cancelled = true;
        return {};
    }
    _pending.append(b);
    if (_binary && _pending.size() == blockLength) {
        return judgeBlock();
    }
    if (!_binary && b == '\r') {
        return judgeLine();
    }
    return {};
}

QByteArray BootLoader::judgeBlock() {
    const QByteArray block = std::exchange(_pending, QByteArray());
    const quint8 number = static_cast<quint8>(block.at(1));
    const quint8 complement = static_cast<quint8>(block.at(2));
    const QByteArray data = block.mid(3, blockDataSize);
    const quint16 crc = deviceFrames::crc16(data);
    // A block is intact when byte 2 is 255 minus the number and bytes 67 and 68 hold the CRC of
    // the 64 data bytes, high byte first.
    const bool intact = complement == 255 - number && static_cast<quint8>(block.at(67)) == crc >> 8 &&
                        static_cast<quint8>(block.at(68)) == (crc & 0xFF);
    // The quint8 cast wraps the numbering, so block 0 follows block 255.
    const bool next = number == static_cast<quint8>(_lastNumber + 1);
    // A repeat is the last accepted number sent again, for example block 5 after block 5 was
    // accepted; it replaces the stored copy.
    const bool repeat = _taken > 0 && number == _lastNumber;
    if (_faults.firmwareSilentAfter >= 0 && _taken >= _faults.firmwareSilentAfter) {
        return {};
    }
    if (!intact || !(next || repeat)) {
        return QByteArray(1, NAK);
    }
    if (next && _taken + 1 == _faults.firmwareNakAlways) {
        return QByteArray(1, NAK);
    }
    // firmwareNakBlock rejects its block once and accepts the resend, while firmwareNakAlways
    // rejects that block every time.
    if (next && !_nakDone && _taken + 1 == _faults.firmwareNakBlock) {
        _nakDone = true;
        return QByteArray(1, NAK);
    }
    if (next) {
        _lastNumber = number;
    }
    return accept(data, repeat);
}

QByteArray BootLoader::judgeLine() {
    const QByteArray line = std::exchange(_pending, QByteArray());
    if (!_handshakeTaken) {
        // Only ':' with the build's digits and a carriage return passes. Any other first line is
        // dropped with no answer, and the next line is tried as the handshake.
        _handshakeTaken = line == ':' + QByteArray(buildSettings::firmwareHandshakeDigits) + '\r';
        return _handshakeTaken ? QByteArray(1, ACK) : QByteArray();
    }
    if (_faults.firmwareSilentAfter >= 0 && _taken >= _faults.firmwareSilentAfter) {
        return {};
    }
    return accept(line, false);
}

QByteArray BootLoader::accept(const QByteArray& data, bool replacesLast) {
    if (!replacesLast && _faults.firmwareCancelAfter >= 0 && _taken >= _faults.firmwareCancelAfter) {
        _cancelled = true;
        return QByteArray(1, CAN);
    }
    if (replacesLast) {
        _received.chop(data.size());
    } else {
        ++_taken;
    }
    _received.append(data);
    writeReceived(data, replacesLast);
    return QByteArray(1, ACK);
}

void BootLoader::writeReceived(const QByteArray& appended, bool whole) {
    if (_receivedFile.isEmpty()) {
        return;
    }
    QFile file(_receivedFile);
    const QIODevice::OpenMode mode = whole ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append;
    const QByteArray bytes = whole ? _received : appended;
    if (!file.open(mode) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error(("cannot write the received firmware " + _receivedFile).toStdString());
    }
}

} // namespace sim
