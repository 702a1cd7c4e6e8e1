/*
 * Implements the simulated serial ports and the provider that lists and hands them out. The
 * provider keeps an ordered list of entries (name, optional device, whether it opens, optional
 * refusal, listing info), and portByName builds a new SimulatedSerialPort from an entry on every
 * call. A port attaches itself to its device when opened and detaches when closed or destroyed;
 * the device answers through deliver and unplug. installSimulatedPorts registers a new provider
 * with the platform services and returns a reference that is valid only while that provider stays
 * registered.
 */
#include "sim/simulated_port.h"

#include "core/app_error.h"
#include "core/platform_services.h"
#include "link/identification.h"
#include "sim/simulated_device.h"

#include <algorithm>

namespace sim {

SimulatedSerialPort::SimulatedSerialPort(QString name, std::shared_ptr<SimulatedDevice> device, bool canOpen,
                                         std::optional<PortOpenError::Reason> refusal)
    : _name(std::move(name)), _device(std::move(device)), _canOpen(canOpen), _refusal(refusal) {}

// Detaches by address, because shared_from_this cannot be used while the port is being destroyed.
SimulatedSerialPort::~SimulatedSerialPort() {
    if (_device) {
        _device->detach(this);
    }
}

void SimulatedSerialPort::open() {
    // Refusals are checked before canOpen, so a refusing port throws PortOpenError even when it
    // could otherwise open; the permission case also carries the group name as a hint.
    if (_refusal == PortOpenError::Reason::AccessDenied) {
        throw PortOpenError(*_refusal, _name + ": Permission denied", QStringLiteral("dialout"));
    }
    if (_refusal == PortOpenError::Reason::InUse) {
        throw PortOpenError(*_refusal, _name + ": Device or resource busy");
    }
    if (!_canOpen) {
        throw SerialPortError(_name + ": Input/output error");
    }
    // An unplugged device makes open return without throwing, but the port stays closed, so
    // configure and write then throw that the port is not open.
    if (_device && _device->unplugged()) {
        return;
    }
    _open = true;
    if (_device) {
        // shared_from_this requires the port to be owned by a shared_ptr, as portByName creates
        // it.
        _device->attach(shared_from_this());
    }
}

void SimulatedSerialPort::configure(const SerialPortConfig& config) {
    if (!_open) {
        throw SerialPortError(_name + ": the port is not open");
    }
    if (_device) {
        _device->setBaudRate(config.baudRate);
    }
}

void SimulatedSerialPort::close() {
    _open = false;
    // Clearing the handlers makes any later deliver or unplug a no-op for this reader.
    _onChunk = nullptr;
    _onError = nullptr;
    if (_device) {
        _device->detach(this);
    }
}

void SimulatedSerialPort::write(const QByteArray& bytes) {
    if (!_open) {
        throw SerialPortError(_name + ": the port is not open");
    }
    // A port without a device (a silent port) accepts and drops every write.
    if (!_device) {
        return;
    }
    if (_device->unplugged()) {
        throw SerialPortError(_name + ": Input/output error");
    }
    _device->fromHost(bytes);
}

void SimulatedSerialPort::startReading(ChunkHandler onChunk, ErrorHandler onError) {
    _onChunk = std::move(onChunk);
    _onError = std::move(onError);
}

void SimulatedSerialPort::deliver(const QByteArray& chunk) {
    // Chunks are dropped while the port is closed, before startReading, or when empty.
    if (_open && _onChunk && !chunk.isEmpty()) {
        _onChunk(chunk);
    }
}

void SimulatedSerialPort::unplug() {
    // Like a pulled USB adapter: the handle stays open, reading stops with an error.
    ErrorHandler onError = std::move(_onError);
    _onChunk = nullptr;
    _onError = nullptr;
    if (_open && onError) {
        onError(_name + ": Input/output error");
    }
}

namespace {

// How the port list describes a simulated device's port: "Simulated pager Next Gen.".
SerialPortInfo simulatedPortInfo(const SimulatedDevice& device) {
    QString kind = QString::fromLatin1(identityForCode(device.code()).displayName);
    if (!kind.isEmpty()) {
        // Only the first character is lowered, e.g. "Pager Next Gen." becomes "pager Next Gen.".
        kind[0] = kind.at(0).toLower();
    }
    SerialPortInfo info;
    info.description = "Simulated " + kind;
    return info;
}

} // namespace

void SimulatedPortProvider::addDevice(const QString& name, std::shared_ptr<SimulatedDevice> device) {
    const SerialPortInfo info = simulatedPortInfo(*device);
    _entries.append({name, std::move(device), true, {}, info});
}

void SimulatedPortProvider::insertDevice(qsizetype position, const QString& name,
                                         std::shared_ptr<SimulatedDevice> device) {
    const SerialPortInfo info = simulatedPortInfo(*device);
    // The position is clamped: with 2 entries, position 5 appends at 2 and -1 inserts at 0.
    _entries.insert(std::clamp<qsizetype>(position, 0, _entries.size()),
                    {name, std::move(device), true, {}, info});
}

void SimulatedPortProvider::addSilentPort(const QString& name) {
    // canOpen true with no device: opens, never answers.
    _entries.append({name, nullptr, true, {}, {}});
}

void SimulatedPortProvider::addUnopenablePort(const QString& name) {
    _entries.append({name, nullptr, false, {}, {}});
}

void SimulatedPortProvider::addRefusingPort(const QString& name, PortOpenError::Reason reason) {
    _entries.append({name, nullptr, true, reason, {}});
}

// Returns the first entry with the name; the pointer is invalidated by any later add or insert.
SimulatedPortProvider::Entry* SimulatedPortProvider::find(const QString& name) {
    for (Entry& entry : _entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Unknown names are ignored, as in describe.
void SimulatedPortProvider::setRefusal(const QString& name, std::optional<PortOpenError::Reason> reason) {
    if (Entry* entry = find(name)) {
        entry->refusal = reason;
    }
}

void SimulatedPortProvider::describe(const SerialPortInfo& info) {
    if (Entry* entry = find(info.name)) {
        entry->info = info;
    }
}

QList<SerialPortInfo> SimulatedPortProvider::listPorts() {
    QList<SerialPortInfo> ports;
    for (const QString& name : listPortNames()) {
        // find cannot return null here, since every name comes from _entries.
        SerialPortInfo info = find(name)->info;
        info.name = name;
        ports << info;
    }
    return ports;
}

QStringList SimulatedPortProvider::listPortNames() {
    QStringList names;
    for (const Entry& entry : std::as_const(_entries)) {
        // Entries without a device are always listed; device entries only while not unplugged.
        if (!entry.device || !entry.device->unplugged()) {
            names << entry.name;
        }
    }
    return names;
}

std::shared_ptr<SerialPort> SimulatedPortProvider::portByName(const QString& name) {
    for (const Entry& entry : std::as_const(_entries)) {
        if (entry.name == name) {
            // Names of unplugged devices still give a port; several ports from one entry share its
            // device.
            return std::make_shared<SimulatedSerialPort>(entry.name, entry.device, entry.canOpen,
                                                         entry.refusal);
        }
    }
    throw SerialPortError(name + ": no such port");
}

SimulatedPortProvider& installSimulatedPorts() {
    auto provider = std::make_unique<SimulatedPortProvider>();
    SimulatedPortProvider& reference = *provider;
    platform::registerSerialPorts(std::move(provider));
    return reference;
}

std::shared_ptr<SimulatedDevice> installSimulatedDevice(SimulatedDeviceSetup setup, const QString& portName) {
    auto device = std::make_shared<SimulatedDevice>(std::move(setup));
    installSimulatedPorts().addDevice(portName, device);
    return device;
}

} // namespace sim
