#pragma once

#include "sim/sim_faults.h"

#include <QByteArray>
#include <QString>

namespace sim {

// The boot loader a simulated device runs after CMD_FWUPDATE. Binary: 69-byte blocks (SOH,
// number, complement, 64 bytes, CRC-16 high and low), each answered ACK, or NAK when broken or
// out of order; a repeat of the last block replaces it. Text: the handshake line first (a wrong
// one is never answered), then one answer byte per line ending in a carriage return. What it
// takes is kept, and written to a file when one is given.
class BootLoader {
public:
    BootLoader(bool binary, const SimFaults& faults, QString receivedFile);

    // Bytes from the program; gives the answer bytes (often none).
    QByteArray take(const QByteArray& bytes);

    // Binary: the data of the accepted blocks (the last one with its fill); text: the lines
    // after the handshake, each with its carriage return.
    const QByteArray& received() const { return _received; }
    int taken() const { return _taken; }          // blocks or lines accepted
    bool cancelled() const { return _cancelled; } // the program sent CAN, or a fault answered CAN

private:
    QByteArray takeByte(char b);
    QByteArray judgeBlock();
    QByteArray judgeLine();
    // The answer to an accepted block or line, after the fault options had their say.
    QByteArray accept(const QByteArray& data, bool replacesLast);
    void writeReceived(const QByteArray& appended, bool whole);

    bool _binary;
    SimFaults _faults;
    QString _receivedFile;
    QByteArray _pending; // the block or line being received
    QByteArray _received;
    quint8 _lastNumber = 0;
    int _taken = 0;
    bool _handshakeTaken = false;
    bool _nakDone = false;
    bool _cancelled = false;
};

} // namespace sim
