#include "link/port_order.h"

#include "core/console.h"
#include "core/platform_services.h"
#include "core/settings_file.h"

namespace portOrder {

namespace {

const QString lastPortKey = QStringLiteral("lastPort");

QList<SerialPortInfo> _round;
QString _preferred;

} // namespace

void start() {
    _round.clear();
    _preferred = settingsFile::loadFromSettings(lastPortKey);
}

void beginRound() {
    QStringList previous;
    for (const SerialPortInfo& port : std::as_const(_round)) {
        previous << port.name;
    }
    _round = ordered(platform::serialPorts().listPorts(), _preferred, previous);
}

const QList<SerialPortInfo>& round() { return _round; }

void answeredOn(const QString& portName) {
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

QList<SerialPortInfo> ordered(const QList<SerialPortInfo>& listed, const QString& preferred,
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

} // namespace portOrder
