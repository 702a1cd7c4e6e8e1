#pragma once

#include "sim/simulated_device.h"

#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace sim {

class SimulatedSerialPort;

// A simulated device served on the master side of a pseudo-terminal: a program opens the
// slave side (slaveName()) as it would a serial port and talks to the device through the
// machine's serial library. The device keeps its own timing (wire time at 38400 baud, latency,
// faults). When the device goes away (an unplug fault) or close() is called, the master side
// closes, and the program's port ends with an error. UI thread; needs a running event loop.
class PtyDevice {
public:
    // Throws std::runtime_error when no pseudo-terminal can be had.
    explicit PtyDevice(std::shared_ptr<SimulatedDevice> device);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    QString slaveName() const { return _slaveName; }
    const SimulatedDevice& device() const { return *_device; }
    bool isOpen() const { return _master >= 0; }
    // Closes the master side, as if the device's cable was pulled.
    void close();
    // Called once after the master side closed.
    void setClosedHandler(std::function<void()> closed) { _closed = std::move(closed); }

private:
    void readFromProgram();
    void writeToProgram(const QByteArray& bytes);

    std::shared_ptr<SimulatedDevice> _device;
    std::shared_ptr<SimulatedSerialPort> _port;
    int _master = -1;
    int _slave = -1; // kept open, so the master never reads a hang-up while the program is away
    QString _slaveName;
    std::unique_ptr<QSocketNotifier> _notifier;
    std::function<void()> _closed;
};

} // namespace sim
