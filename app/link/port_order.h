#pragma once

#include "core/serial_port.h"

#include <QList>
#include <QString>

// The order in which the search tries the ports. A round is one pass over the ports listed at
// its start, so an adapter plugged in during a round is tried in the next one. Each round tries
// first the port where a device last answered (kept in the settings file as "lastPort"), then
// the ports that were not listed in the round before (an adapter just plugged in), then the
// rest in the system's order. One per connection; UI thread.
class PortOrder {
public:
    // The ports are listed by this provider; nullptr for the platform's.
    explicit PortOrder(SerialPortProvider* ports) : _ports(ports) {}

    // A new connection: reads the port kept in the settings file.
    void start();
    // Lists the ports afresh for a new round.
    void beginRound();
    // The ports of the current round, in the order they are tried.
    const QList<SerialPortInfo>& round() const { return _round; }
    // A device answered on the port: it comes first from now on, and in later runs.
    void answeredOn(const QString& portName);

    // The listed ports in that order; previous is empty for the first round (no port counts as
    // new).
    static QList<SerialPortInfo> ordered(const QList<SerialPortInfo>& listed, const QString& preferred,
                                         const QStringList& previous);

private:
    SerialPortProvider* _ports;
    QList<SerialPortInfo> _round;
    QString _preferred;
};
