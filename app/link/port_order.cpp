/*
 * Keeps the preferred port in memory and in the settings file, and rebuilds each round's list from
 * the port provider through ordered().
 */
#include "link/port_order.h"

#include "core/console.h"
#include "core/platform_services.h"
#include "core/settings_file.h"

namespace {

const QString lastPortKey = QStringLiteral("lastPort");

} // namespace

void PortOrder::start() {
    _round.clear();
    _preferred = settingsFile::loadFromSettings(lastPortKey);
}

void PortOrder::beginRound() {
    QStringList previous;
    // After start() the old round is empty, so the first round has no new ports.
    for (const SerialPortInfo& port : std::as_const(_round)) {
        previous << port.name;
    }
    _round =
        ordered((_ports != nullptr ? *_ports : platform::serialPorts()).listPorts(), _preferred, previous);
}

void PortOrder::answeredOn(const QString& portName) {
    if (portName == _preferred) {
        return;
    }
    _preferred = portName;
    try {
        settingsFile::saveToSettings(lastPortKey, portName);
    } catch (const AppError& error) {
        console::printLine(QString("Settings error: ") + error.what());
    }
}

// Example: listed A, B, C with preferred B and previous A gives B, C, A; each group keeps the
// listed order.
QList<SerialPortInfo> PortOrder::ordered(const QList<SerialPortInfo>& listed, const QString& preferred,
                                         const QStringList& previous) {
    QList<SerialPortInfo> first;
    QList<SerialPortInfo> fresh;
    QList<SerialPortInfo> rest;
    for (const SerialPortInfo& port : listed) {
        if (port.name == preferred) {
            first << port;
        } else if (!previous.isEmpty() && !previous.contains(port.name)) {
            fresh << port;
        } else {
            rest << port;
        }
    }
    return first + fresh + rest;
}
