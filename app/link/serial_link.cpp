#include "link/serial_link.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/error_guard.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link/frames.h"
#include "link/receive_gate.h"
#include "link/serial_trace.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <utility>

namespace {

void closeQuietly(SerialPort& port) {
    try {
        port.close();
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
    }
}

} // namespace

// The port failed under a connected device (a write or a read error: the cable was pulled, the
// adapter is gone): the connection ends at once with the reason.
void Connection::loseConnection() {
    // Read before disconnect closes the saving dialog.
    const bool saving = _listener.isSaveDialogShowing();
    if (fwRawMode) {
        _linkFailure = notFinishedText();
    } else if (saving) {
        _linkFailure = I18Manager::getStringOr("txtConnectionLostWhileSaving",
                                               "The connection to the device was lost while saving. The "
                                               "configuration may not have been stored; connect again and "
                                               "save once more.");
    } else {
        _linkFailure = I18Manager::getStringOr("txtConnectionLost",
                                               "The connection to the device was lost. Check the cable and "
                                               "connect again.");
    }
    disconnect();
}

void Connection::handleWriteError(const SerialPortError& error) {
    console::printLine("Error :  " + error.stackTrace());
    loseConnection();
}

bool Connection::identifying() const {
    switch (currentSerialState) {
    case SerialStates::COMSTATE_DISCONNECTED:
    case SerialStates::COMSTATE_INIT_RESP:
    case SerialStates::COMSTATE_WAIT_INIT_RESP:
        return true;
    default:
        return false;
    }
}

// The device broke the protocol on the line (too much, or a frame too long to be one). While
// the port search still identifies, the port is given up; a connected device's connection ends.
void Connection::receiveFault(const QString& why) {
    if (currentSerialState == SerialStates::COMSTATE_DISCONNECT) {
        return;
    }
    if (identifying()) {
        console::printLine("Giving up port " + currentPortName + ": " + why);
        currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
        return;
    }
    _linkFailure = inFirmwareState() ? why + '\n' + notFinishedText() : why;
    currentSerialState = SerialStates::COMSTATE_DISCONNECT;
}

// UI thread: takes what the gate holds; a complete frame becomes rxFrame and the waiting pass
// of the work loop runs at once.
void Connection::deliverReceived(const std::shared_ptr<ReceiveGate>& gate) {
    if (!gate || gate != _gate) {
        return; // a port given up since
    }
    const QList<ReceiveGate::Item> items = gate->take();
    if (items.isEmpty()) {
        return;
    }
    startComTime = scheduler().nowMs();
    bool forTheLoop = false;
    for (const ReceiveGate::Item& item : items) {
        using Kind = ReceiveGate::Item::Kind;
        if (!item.bytes.isEmpty()) {
            console::printLine("RX data: " + frames::byteList(item.bytes));
            serialTrace::received(item.bytes);
        }
        switch (item.kind) {
        case Kind::Frame:
        case Kind::Raw:
            rxFrame = item.bytes; // an unconsumed earlier frame is dropped
            forTheLoop = true;
            break;
        case Kind::Stray:
            break;
        case Kind::NoEtx:
            // No ETX where the length says the frame ends: line noise.
            console::printLine("Frame dropped, no ETX at its end: " + frames::toHex(item.bytes));
            break;
        case Kind::TooLong:
            console::printLine("Frame too long, dropped: " + frames::toHex(item.bytes));
            receiveFault(I18Manager::getStringOr("txtFrameTooLong",
                                                 "The device sent a frame of %1 bytes, longer than any frame "
                                                 "it may send (at most %2). The connection was ended; check "
                                                 "the device and connect again.")
                             .arg(item.bytes.size())
                             .arg(ReceiveGate::maxFrameLength));
            forTheLoop = true;
            break;
        case Kind::Flooded:
            console::printLine("The device sends more than it should; received bytes are dropped");
            receiveFault(I18Manager::getStringOr(
                "txtDeviceFloods", "The device sends more than it should, so the connection was "
                                   "ended. Check the device and its cable, then connect again."));
            forTheLoop = true;
            break;
        }
    }
    if (forTheLoop) {
        runWaitingPassNow();
    }
}

// A gate whose wake hands its items to the UI thread: at once when fed there (simulated
// ports), else by one queued call.
std::shared_ptr<ReceiveGate> Connection::newGate() {
    auto self = std::make_shared<std::weak_ptr<ReceiveGate>>();
    const std::weak_ptr<Connection*> owner = _self;
    auto gate = std::make_shared<ReceiveGate>([self, owner] {
        const std::weak_ptr<ReceiveGate> weak = *self;
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || QThread::currentThread() == application->thread()) {
            if (const auto connection = owner.lock()) {
                (*connection)->deliverReceived(weak.lock());
            }
            return;
        }
        QMetaObject::invokeMethod(
            application,
            [weak, owner] {
                errorGuard::run([&weak, &owner] {
                    if (const auto connection = owner.lock()) {
                        (*connection)->deliverReceived(weak.lock());
                    }
                });
            },
            Qt::QueuedConnection);
    });
    *self = gate;
    return gate;
}

SerialPortConfig serialPortConfig(int baudRate) {
    SerialPortConfig config;
    config.baudRate = baudRate;
    return config;
}

void Connection::startSerialCommunication(const SerialPortConfig& config) {
    if (!serialPort) {
        console::printLine("Warning! serialPort is null!");
        return;
    }
    try {
        if (serialPort->isOpen()) {
            serialPort->close();
        }
        serialPort->open();
        if (!serialPort->isOpen()) {
            return;
        }
        serialPort->configure(config);
        listenOnPort(serialPort);
        _lastOpenFailure.clear();
    } catch (const SerialPortError& error) {
        const bool opened = serialPort->isOpen();
        if (opened) {
            closeQuietly(*serialPort);
        }
        const QString reason = QString::fromUtf8(error.what());
        // A port that could not be opened (refused, in use, gone) is no fault of the program:
        // its reason says it all, without a stack trace.
        console::printLine("Serial port error: " + reason + (opened ? '\n' + error.stackTrace() : QString()));
        if (const auto* refusal = dynamic_cast<const PortOpenError*>(&error)) {
            _lastOpenFailure.clear(); // said plainly, with its remedy, by the search itself
            _portSearch.refused(*refusal);
        } else {
            _lastOpenFailure = reason;
            _portSearch.openFailed(reason);
        }
    }
}

void Connection::setNextSerialPort() {
    ++portIndex;
    if (portIndex >= _portOrder.round().size()) {
        portIndex = 0; // the next scan lists the ports afresh
    }
}

void Connection::listenOnPort(const std::shared_ptr<SerialPort>& port) {
    const std::shared_ptr<ReceiveGate> gate = newGate();
    if (port == serialPort) {
        _gate = gate;
    }
    // Runs on the port's reader thread: the gate is all it touches. A read error comes on the UI
    // thread: the search gives the port up, a connected device's connection ends at once.
    const std::weak_ptr<SerialPort> weakPort = port;
    port->startReading([gate](const QByteArray& chunk) { gate->feed(chunk); },
                       [owner = std::weak_ptr<Connection*>(_self), weakPort](const QString& message) {
                           errorGuard::report(SerialPortError(message));
                           const auto self = owner.lock();
                           if (!self) {
                               return; // the connection is gone
                           }
                           Connection& connection = **self;
                           if (weakPort.lock() != connection.serialPort ||
                               connection.currentSerialState == SerialStates::COMSTATE_DISCONNECT ||
                               !connection.connectionActive) {
                               return;
                           }
                           if (connection.identifying()) {
                               connection.currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
                               return;
                           }
                           connection.loseConnection();
                       });
}

void Connection::handleReceivedChunk(const QByteArray& chunk) {
    if (!_gate) {
        _gate = newGate();
    }
    const std::shared_ptr<ReceiveGate> gate = _gate;
    gate->setRawMode(fwRawMode);
    gate->feed(chunk);
    deliverReceived(gate); // bytes outside a frame too, for the trace
}

void Connection::forgetReceivedBytes() {
    _gate = newGate();
}

void Connection::writeToSerialPort(const QByteArray& bytes) {
    if (_gate) {
        _gate->wrote(fwRawMode, true); // a partly received frame is abandoned
    }
    if (!serialPort) {
        return;
    }
    try {
        serialTrace::sent(bytes);
        serialPort->write(bytes);
        serialPort->drain();
    } catch (const SerialPortError& error) {
        handleWriteError(error);
    }
}

int Connection::writeStraight(const QByteArray& bytes) {
    if (!serialPort) {
        return -1;
    }
    if (_gate) {
        _gate->wrote(fwRawMode, false);
    }
    try {
        serialTrace::sent(bytes);
        serialPort->write(bytes);
        return static_cast<int>(bytes.size());
    } catch (const SerialPortError& error) {
        handleWriteError(error);
        return -1;
    }
}

void Connection::sendCommand(int code) {
    writeToSerialPort(frames::shortCommand(code));
}

void Connection::sendScreenCommand(int code) {
    // The screens' commands must not reach a boot loader that is taking firmware.
    if (!firmwareUpdateRunning()) {
        sendCommand(code);
    }
}

void Connection::sendLearnCommand(int slot) {
    if (firmwareUpdateRunning()) {
        console::printLine("Learn refused: a firmware update is running");
        return;
    }
    writeToSerialPort(frames::learnCommand(slot));
}

void Connection::connect(std::function<void()> refresh) {
    _linkFailure.clear();
    _lastOpenFailure.clear();
    _endedWork.forget();
    firmware::forgetChosenFile(*this);
    _listener.connectionChanged();
    checksumsChecked = true;
    operationClock.end();
    _portSearch.start();
    _portOrder.start();
    portIndex = 0;
    currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    doWork(std::move(refresh));
}

void Connection::disconnect() {
    if (inFirmwareState()) {
        fwProgress = 0.0; // a cut update leaves no bar standing
    }
    abortBootLoader();
    firmware::forgetChosenFile(*this);
    cancelCommunicationTimer();
    cancelRetryTimers();
    noteEndedWork();
    operationClock.end();
    if (_listener.isLoaderShowing()) {
        _listener.closeLoader();
    }
    if (_listener.isSaveDialogShowing()) {
        _listener.closeSaveDialog(false);
    }
    console::printLine("Try to diconnect current port:" + currentPortName);
    currentSerialState = SerialStates::COMSTATE_DISCONNECT;
    connectionActive = false;
    if (serialPort && serialPort->isOpen()) {
        closeQuietly(*serialPort);
    }
    _listener.connectionEnded();
    if (refreshCallback) {
        refreshCallback();
    }
}

QString Connection::takeLinkFailure() {
    return std::exchange(_linkFailure, QString());
}

void Connection::noteLinkFailure(const QString& why) {
    if (_linkFailure.isEmpty()) {
        _linkFailure = why;
    }
}
