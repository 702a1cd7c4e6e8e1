#pragma once

#include "core/serial_port.h"

// The machine's serial ports through libserialport. Names of the form "tcp:HOST:PORT" are
// network serial ports (see tcp_serial_port.h).
class LibSerialPortProvider : public SerialPortProvider {
public:
    QStringList listPortNames() override;
    // With libserialport's description and, for USB adapters, the USB ids and strings.
    QList<SerialPortInfo> listPorts() override;
    std::shared_ptr<SerialPort> portByName(const QString& name) override;
};

// Only the one named port (a local name or a "tcp:" name) instead of every port.
class SinglePortProvider : public SerialPortProvider {
public:
    SinglePortProvider(QString name, std::unique_ptr<SerialPortProvider> ports);
    QStringList listPortNames() override { return {_name}; }
    // The one port, described as the machine's list describes it.
    QList<SerialPortInfo> listPorts() override;
    std::shared_ptr<SerialPort> portByName(const QString& name) override { return _ports->portByName(name); }

private:
    QString _name;
    std::unique_ptr<SerialPortProvider> _ports;
};

// The machine's ports, or only portName when it is not empty (the --port option); a symbolic
// link (/dev/serial/by-id/...) is opened as its target.
std::unique_ptr<SerialPortProvider> machineSerialPorts(const QString& portName = {});

// The machine's ports by name, comma-separated (empty when there are none).
QString existingPortsText();
// What the user is told when a named local port does not exist (naming the ports that do);
// empty when it exists or is a network port.
QString missingPortProblem(const QString& name);
// A symbolic link's target; any other name as it is.
QString resolvedPortName(const QString& name);
