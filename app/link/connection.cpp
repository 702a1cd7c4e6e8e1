/*
 * Builds and tears down a Connection. Construction routes the port search's two reports to the
 * listener and gives the port provider to the port order. Destruction stops everything that could
 * still call back into the object, then closes the port.
 */
#include "link/connection.h"

#include "core/platform_services.h"
#include "link/receive_gate.h"

// The lambdas capture this, so they must not outlive the connection.
Connection::Connection(ConnectionListener& listener, SerialPortProvider* ports)
    : _listener(listener), _ports(ports), _self(std::make_shared<Connection*>(this)),
      _portSearch([this](const QString& line) { _listener.portRefused(line); },
                  [this](const QString& lines) { _listener.setLoaderDetail(lines); }),
      _portOrder(ports) {}

Connection::~Connection() {
    // Reset before the timers and the port are handled.
    _self.reset();
    if (_nextPass) {
        scheduler().cancel(*_nextPass);
    }
    cancelRetryTimers();
    cancelCommunicationTimer();
    if (serialPort && serialPort->isOpen()) {
        try {
            serialPort->close();
        } catch (const SerialPortError&) {
            // The connection goes; a port that fails to close is gone too.
        }
    }
}

// Falls back to the platform's provider when none was given.
SerialPortProvider& Connection::ports() const {
    return _ports != nullptr ? *_ports : platform::serialPorts();
}
