#include "link/serial_link.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/error_guard.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "link/communication.h"
#include "link/ended_work.h"
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link/frames.h"
#include "link/link_timeouts.h"
#include "link/operation_clock.h"
#include "link/port_order.h"
#include "link/port_search.h"
#include "link/receive_gate.h"
#include "link/serial_trace.h"
#include "link/work_loop.h"
#include "model/link_commands.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <utility>

static_assert(linkCommands::learnStopCode == frames::CMD_LEARN_STOP);

namespace communication {

namespace {

QString _linkFailure;
QString _lastOpenFailure;
// The receive path of _port (or of chunks handed to handleReceivedChunk without a port).
std::shared_ptr<ReceiveGate> _gate;

void closeQuietly(SerialPort& port) {
    try {
        port.close();
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
    }
}

// The port failed under a connected device (a write or a read error: the cable was pulled, the
// adapter is gone): the connection ends at once with the reason.
void loseConnection() {
    // Read before disconnect closes the saving dialog.
    const bool saving = userDialogs().isSaveDialogShowing();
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

void handleWriteError(const SerialPortError& error) {
    console::printLine("Error :  " + error.stackTrace());
    loseConnection();
}

bool identifying() {
    switch (_currentSerialState) {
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
void receiveFault(const QString& why) {
    if (_currentSerialState == SerialStates::COMSTATE_DISCONNECT) {
        return;
    }
    if (identifying()) {
        console::printLine("Giving up port " + currentPortName + ": " + why);
        _currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
        return;
    }
    _linkFailure = inFirmwareState() ? why + '\n' + notFinishedText() : why;
    _currentSerialState = SerialStates::COMSTATE_DISCONNECT;
}

// UI thread: takes what the gate holds; a complete frame becomes rxFrame and the waiting pass
// of the work loop runs at once.
void deliverReceived(const std::shared_ptr<ReceiveGate>& gate) {
    if (!gate || gate != _gate) {
        return; // a port given up since
    }
    const QList<ReceiveGate::Item> items = gate->take();
    if (items.isEmpty()) {
        return;
    }
    _startComTime = scheduler().nowMs();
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
            receiveFault(I18Manager::getStringOr("txtDeviceFloods",
                                                 "The device sends more than it should, so the connection was "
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
std::shared_ptr<ReceiveGate> newGate() {
    auto self = std::make_shared<std::weak_ptr<ReceiveGate>>();
    auto gate = std::make_shared<ReceiveGate>([self] {
        const std::weak_ptr<ReceiveGate> weak = *self;
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || QThread::currentThread() == application->thread()) {
            deliverReceived(weak.lock());
            return;
        }
        QMetaObject::invokeMethod(
            application, [weak] { errorGuard::run([&weak] { deliverReceived(weak.lock()); }); },
            Qt::QueuedConnection);
    });
    *self = gate;
    return gate;
}

} // namespace

SerialPortConfig serialPortConfig(int baudRate) {
    SerialPortConfig config;
    config.baudRate = baudRate;
    return config;
}

void startSerialCommunication(const SerialPortConfig& config) {
    if (!_port) {
        console::printLine("Warning! _port is null!");
        return;
    }
    try {
        if (_port->isOpen()) {
            _port->close();
        }
        _port->open();
        if (!_port->isOpen()) {
            return;
        }
        _port->configure(config);
        listenOnPort(_port);
        _lastOpenFailure.clear();
    } catch (const SerialPortError& error) {
        const bool opened = _port->isOpen();
        if (opened) {
            closeQuietly(*_port);
        }
        const QString reason = QString::fromUtf8(error.what());
        // A port that could not be opened (refused, in use, gone) is no fault of the program:
        // its reason says it all, without a stack trace.
        console::printLine("Serial port error: " + reason + (opened ? '\n' + error.stackTrace() : QString()));
        if (const auto* refusal = dynamic_cast<const PortOpenError*>(&error)) {
            _lastOpenFailure.clear(); // said plainly, with its remedy, by the search itself
            portSearch::refused(*refusal);
        } else {
            _lastOpenFailure = reason;
            portSearch::openFailed(reason);
        }
    }
}

void setNextSerialPort() {
    ++portIndex;
    if (portIndex >= portOrder::round().size()) {
        portIndex = 0; // the next scan lists the ports afresh
    }
}

void listenOnPort(const std::shared_ptr<SerialPort>& port) {
    const std::shared_ptr<ReceiveGate> gate = newGate();
    if (port == _port) {
        _gate = gate;
    }
    // Runs on the port's reader thread: the gate is all it touches. A read error comes on the UI
    // thread: the search gives the port up, a connected device's connection ends at once.
    const std::weak_ptr<SerialPort> weakPort = port;
    port->startReading([gate](const QByteArray& chunk) { gate->feed(chunk); },
                       [weakPort](const QString& message) {
                           errorGuard::report(SerialPortError(message));
                           if (weakPort.lock() != _port || _currentSerialState == SerialStates::COMSTATE_DISCONNECT ||
                               !mainModule::connectionActive) {
                               return;
                           }
                           if (identifying()) {
                               _currentSerialState = SerialStates::COMSTATE_CLOSE_PORT;
                               return;
                           }
                           loseConnection();
                       });
}

void handleReceivedChunk(const QByteArray& chunk) {
    if (!_gate) {
        _gate = newGate();
    }
    const std::shared_ptr<ReceiveGate> gate = _gate;
    gate->setRawMode(fwRawMode);
    gate->feed(chunk);
    deliverReceived(gate); // bytes outside a frame too, for the trace
}

void forgetReceivedBytes() { _gate = newGate(); }

void writeToSerialPort(const QByteArray& bytes) {
    if (_gate) {
        _gate->wrote(fwRawMode, true); // a partly received frame is abandoned
    }
    if (!_port) {
        return;
    }
    try {
        serialTrace::sent(bytes);
        _port->write(bytes);
        _port->drain();
    } catch (const SerialPortError& error) {
        handleWriteError(error);
    }
}

int writeStraight(const QByteArray& bytes) {
    if (!_port) {
        return -1;
    }
    if (_gate) {
        _gate->wrote(fwRawMode, false);
    }
    try {
        serialTrace::sent(bytes);
        _port->write(bytes);
        return static_cast<int>(bytes.size());
    } catch (const SerialPortError& error) {
        handleWriteError(error);
        return -1;
    }
}

void sendCommand(int code) { writeToSerialPort(frames::shortCommand(code)); }

void sendLearnCommand(int slot) {
    if (firmwareUpdateRunning()) {
        console::printLine("Learn refused: a firmware update is running");
        return;
    }
    writeToSerialPort(frames::learnCommand(slot));
}

void connect(std::function<void()> refresh) {
    _linkFailure.clear();
    _lastOpenFailure.clear();
    endedWork::forget();
    firmware::forgetChosenFile();
    if (linkHooks::connectionChanged()) {
        linkHooks::connectionChanged()();
    }
    checksumsChecked = true;
    operationClock::end();
    portSearch::start();
    portOrder::start();
    portIndex = 0;
    // The screens' commands must not reach a boot loader that is taking firmware.
    linkCommands::install({sendLearnCommand, [](int code) {
                               if (!firmwareUpdateRunning()) {
                                   sendCommand(code);
                               }
                           }});
    _currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    doWork(std::move(refresh));
}

void disconnect() {
    if (inFirmwareState()) {
        fwProgress = 0.0; // a cut update leaves no bar standing
    }
    abortBootLoader();
    firmware::forgetChosenFile();
    cancelCommunicationTimer();
    cancelRetryTimers();
    endedWork::note();
    operationClock::end();
    if (userDialogs().isLoaderShowing()) {
        userDialogs().closeLoader();
    }
    if (userDialogs().isSaveDialogShowing()) {
        userDialogs().closeSaveDialog(false);
    }
    console::printLine("Try to diconnect current port:" + currentPortName);
    _currentSerialState = SerialStates::COMSTATE_DISCONNECT;
    mainModule::connectionActive = false;
    if (_port && _port->isOpen()) {
        closeQuietly(*_port);
    }
    if (linkHooks::connectionEnded()) {
        linkHooks::connectionEnded()();
    }
    if (refreshCallback) {
        refreshCallback();
    }
}

QString takeLinkFailure() { return std::exchange(_linkFailure, QString()); }

void noteLinkFailure(const QString& why) {
    if (_linkFailure.isEmpty()) {
        _linkFailure = why;
    }
}

QString lastOpenFailure() { return _lastOpenFailure; }

} // namespace communication
