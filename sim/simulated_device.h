#pragma once

#include "sim/boot_loader.h"
#include "sim/sim_faults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace sim {

class SimulatedSerialPort;

// The wireless ID a simulated device hears at its n-th learn (n from 0): 5A3C21 first, then
// distinct 24-bit IDs that none of the default images holds.
quint32 learnSequence(int n);

// How a simulated device starts. Empty texts and images take the kind's defaults.
struct SimulatedDeviceSetup {
    int code = 3;         // identification code (3 receiver, 7 pager Next Gen., ...)
    QString serialNumber; // 11 characters
    QString version;      // 8 characters
    QByteArray image;     // programming image
    QString memoryFile;   // when set: the image is read from it (created when missing) and
                          // rewritten whenever a block is stored
    QString firmwareFile; // when set: what the boot loader takes is written to it
    int latencyMs = 0;    // time the device takes before it starts an answer
    SimFaults faults;
    // What CMD_LEARN leads to: a learn report this long after the command.
    int learnDelayMs = 2000;
    // The ID every learn reports; when unset, each learn reports the next ID of a fixed
    // sequence (learnSequence), so repeated learns in a demo succeed and tests repeat.
    std::optional<quint32> learnWirelessId;
    quint8 learnFlags = 0x12; // receivers: capability bits; pagers: the RSSI
};

// A device behind a simulated serial line. It answers the link protocol; bytes take the time
// they would take on the wire at the port's baud rate (10 bits a byte) through the scheduler,
// plus the device's latency. UI thread only.
class SimulatedDevice : public std::enable_shared_from_this<SimulatedDevice> {
public:
    struct Received {
        qint64 atMs; // scheduler time at which the whole frame had arrived
        QByteArray frame;
    };

    explicit SimulatedDevice(SimulatedDeviceSetup setup);

    int code() const { return _setup.code; }
    const QString& serialNumber() const { return _setup.serialNumber; }
    const QString& version() const { return _setup.version; }
    // The device's memory.
    const QByteArray& image() const { return _setup.image; }
    // Frames the device received, in order (firmware bytes excluded).
    const QList<Received>& received() const { return _received; }
    int receivedCount(int code) const;
    bool unplugged() const { return _unplugged; }
    // Its boot loader is taking firmware (from CMD_FWUPDATE until the program talks to it at
    // the link's rate again: the device has restarted).
    bool inFirmwareMode() const { return _firmwareMode; }
    // The boot loader of the last CMD_FWUPDATE, or nullptr.
    const BootLoader* bootLoader() const { return _bootLoader.get(); }

    void setFaults(const SimFaults& faults) { _setup.faults = faults; }
    void setLatencyMs(int latencyMs) { _setup.latencyMs = latencyMs; }
    // A learn report that becomes the answer to the first keep-alive after delayMs. The slot is
    // counted from 1; the ID is put in the byte order of the device kind.
    void injectLearnReport(int slot, quint32 wirelessId, quint8 flags, qint64 delayMs);
    // Raw bytes sent to the program after delayMs, as if the device had sent them.
    void injectBytes(const QByteArray& bytes, qint64 delayMs);
    // A pager logs an event, as it does on its own at any time: the eight bytes become the next
    // entry of its logbook (while there is room) and its count grows. Other kinds ignore it.
    void logEvent(const QByteArray& entry);
    // Logs `count` events of a fixed made-up sequence (an alarm of transmitter 0, one a minute).
    void logEvents(int count);

    // The port side.
    void attach(const std::shared_ptr<SimulatedSerialPort>& port);
    void detach(const SimulatedSerialPort* port);
    void setBaudRate(int baudRate);
    void fromHost(const QByteArray& bytes);

private:
    double wireMs(qsizetype bytes) const { return static_cast<double>(bytes) * 10000.0 / _baudRate; }
    void takeBytes(const QByteArray& bytes, double arrivedMs);
    void handleFrame(const QByteArray& frame, double arrivedMs);
    void handleFirmwareBytes(const QByteArray& bytes, double arrivedMs);
    void answer(QByteArray bytes, double readyMs);
    void sendToHost(const QByteArray& bytes, double readyMs);
    void storeBlock(const QByteArray& frame);
    QByteArray identification() const;
    QByteArray learnReport(int slot, quint32 wirelessId, quint8 flags) const;
    // A frame the device sends, with the SUM by its checksum convention.
    QByteArray answerFrame(char code, const QByteArray& data) const;
    bool receiverKind() const;
    bool pagerKind() const;
    void rewriteMemoryFile() const;

    SimulatedDeviceSetup _setup;
    int _baudRate = 38400;
    std::weak_ptr<SimulatedSerialPort> _port;
    QByteArray _inbound;
    double _inboundFreeMs = 0;  // when the line to the device is free again
    double _outboundFreeMs = 0; // when the line to the program is free again
    QList<Received> _received;
    int _answers = 0;
    qint64 _sentBytes = 0;
    bool _unplugged = false;
    QByteArray _pendingLearnReport;
    quint64 _learnGeneration = 0;
    int _learnsHeard = 0;
    int _eventsLogged = 0;
    bool _lostWrite = false;      // the write that loseWriteBlock loses has come
    double _lastDeliveredMs = -1; // when the last chunk reached the program
    double _deliveryFiredMs = 0;  // the clock when that delivery ran
    bool _firmwareMode = false;
    std::unique_ptr<BootLoader> _bootLoader;
    quint32 _noise = 0x12345678;
};

} // namespace sim
