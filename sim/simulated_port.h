#pragma once

#include "core/serial_port.h"
#include "sim/simulated_device.h"

#include <QList>
#include <memory>
#include <optional>

namespace sim {

// A serial port with a simulated device behind it (or nothing: a port that never answers).
// Received bytes arrive through the scheduler, on the UI thread.
class SimulatedSerialPort : public SerialPort, public std::enable_shared_from_this<SimulatedSerialPort> {
public:
    // refusal: the reason a port that cannot be opened gives (a plain port error without one).
    SimulatedSerialPort(QString name, std::shared_ptr<SimulatedDevice> device, bool canOpen,
                        std::optional<PortOpenError::Reason> refusal = {});
    ~SimulatedSerialPort() override;

    QString name() const override { return _name; }
    void open() override;
    void configure(const SerialPortConfig& config) override;
    bool isOpen() const override { return _open; }
    void close() override;
    // Throws SerialPortError when the port is closed or its device was unplugged.
    void write(const QByteArray& bytes) override;
    void drain() override {}
    void startReading(ChunkHandler onChunk, ErrorHandler onError) override;

    // The device side: bytes that reached the program; the device went away.
    void deliver(const QByteArray& chunk);
    void unplug();

private:
    QString _name;
    std::shared_ptr<SimulatedDevice> _device;
    bool _canOpen;
    std::optional<PortOpenError::Reason> _refusal;
    bool _open = false;
    ChunkHandler _onChunk;
    ErrorHandler _onError;
};

// Simulated ports by name, listed in the order they were added. A port whose device was
// unplugged is no longer listed.
class SimulatedPortProvider : public SerialPortProvider {
public:
    void addDevice(const QString& name, std::shared_ptr<SimulatedDevice> device);
    // A device plugged in whose port the system lists at that position (0: first).
    void insertDevice(qsizetype position, const QString& name, std::shared_ptr<SimulatedDevice> device);
    // A port that opens but where nothing ever answers.
    void addSilentPort(const QString& name);
    // A port that is listed but cannot be opened.
    void addUnopenablePort(const QString& name);
    // A port that is listed but refused for a reason the user can mend (no permission, held by
    // another program); setRefusal changes or (with no reason) ends the refusal.
    void addRefusingPort(const QString& name, PortOpenError::Reason reason);
    void setRefusal(const QString& name, std::optional<PortOpenError::Reason> reason);
    // What the port's listing tells besides the name (a USB adapter's strings and ids).
    void describe(const SerialPortInfo& info);

    QStringList listPortNames() override;
    QList<SerialPortInfo> listPorts() override;
    std::shared_ptr<SerialPort> portByName(const QString& name) override;

private:
    struct Entry {
        QString name;
        std::shared_ptr<SimulatedDevice> device;
        bool canOpen;
        std::optional<PortOpenError::Reason> refusal;
        SerialPortInfo info;
    };
    Entry* find(const QString& name);
    QList<Entry> _entries;
};

// Registers a new, empty provider as the platform's serial ports and gives it (owned by the
// platform services until another provider is registered).
SimulatedPortProvider& installSimulatedPorts();
// Registers a provider with one port holding a new device; gives the device.
std::shared_ptr<SimulatedDevice> installSimulatedDevice(SimulatedDeviceSetup setup,
                                                        const QString& portName = QStringLiteral("SIM1"));

} // namespace sim
