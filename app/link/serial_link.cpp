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
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link/frames.h"
#include "link/link_timeouts.h"
#include "link/port_order.h"
#include "link/port_search.h"
#include "link/serial_trace.h"
#include "link/work_loop.h"
#include "model/link_commands.h"

#include <utility>

static_assert(linkCommands::learnStopCode == frames::CMD_LEARN_STOP);

namespace communication {

namespace {

QString _linkFailure;
// Received bytes outside a frame, kept for their own trace line.
QByteArray _strayBytes;

void traceStrayBytes() {
    serialTrace::received(_strayBytes);
    _strayBytes.clear();
}

void resetAssembly() {
    rxCount = 0;
    rxInFrame = false;
    _r = QByteArray();
}

void closeQuietly(SerialPort& port) {
    try {
        port.close();
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
    }
}

void handleWriteError(const SerialPortError& error) {
    console::printLine("Error :  " + error.stackTrace());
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

void assembleByte(char b) {
    if (!rxInFrame) {
        if (b == frames::STX) {
            traceStrayBytes();
            rxFrame.reset(); // an unconsumed earlier frame is dropped
            _r = QByteArray(1, b);
            rxCount = 1;
            rxInFrame = true;
        } else if (serialTrace::active()) {
            _strayBytes.append(b); // bytes outside a frame are discarded, but traced
        }
        return;
    }
    if (rxCount == 1) {
        rxLength = static_cast<quint8>(b);
    }
    _r.append(b);
    ++rxCount;
    if (_r.size() < rxLength + 4) {
        return;
    }
    serialTrace::received(_r);
    if (b == frames::ETX) {
        rxFrame = _r;
    } else {
        // No ETX where the length says the frame ends: line noise. Hunt for the next STX.
        console::printLine("Frame dropped, no ETX at its end: " + frames::toHex(_r));
    }
    resetAssembly();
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
    } catch (const SerialPortError& error) {
        if (_port->isOpen()) {
            closeQuietly(*_port);
        }
        const QString reason = QString::fromUtf8(error.what());
        console::printLine("Serial port error: " + reason + '\n' + error.stackTrace());
        if (const auto* refusal = dynamic_cast<const PortOpenError*>(&error)) {
            portSearch::refused(*refusal);
        } else {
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
    std::weak_ptr<SerialPort> weak = port;
    port->startReading(
        [weak](const QByteArray& chunk) {
            const std::shared_ptr<SerialPort> source = weak.lock();
            if (source && source == _port) {
                handleReceivedChunk(chunk);
            }
        },
        [](const QString& message) { errorGuard::report(SerialPortError(message)); });
}

void handleReceivedChunk(const QByteArray& chunk) {
    if (_port) {
        try {
            _port->drain();
        } catch (const SerialPortError& error) {
            console::printLine("Error :  " + error.stackTrace());
        }
    }
    _startComTime = scheduler().nowMs();
    console::printLine("RX data: " + frames::byteList(chunk));
    if (fwRawMode) {
        serialTrace::received(chunk);
        rxFrame = chunk;
    } else {
        for (const char b : chunk) {
            assembleByte(b);
        }
        traceStrayBytes();
    }
    wakeWorkLoop();
}

void writeToSerialPort(const QByteArray& bytes) {
    resetAssembly();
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

void sendCommData(const QString& text) {
    QByteArray bytes(text.size(), '\0');
    for (int i = 0; i < text.size(); ++i) {
        bytes[i] = static_cast<char>(text.at(i).unicode() & 0xFF);
    }
    writeToSerialPort(bytes);
}

void connect(std::function<void()> refresh) {
    _linkFailure.clear();
    firmware::forgetChosenFile();
    if (linkHooks::connectionChanged()) {
        linkHooks::connectionChanged()();
    }
    checksumsChecked = true;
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
    if (linkHooks::connectionChanged()) {
        linkHooks::connectionChanged()();
    }
    if (refreshCallback) {
        refreshCallback();
    }
}

QString takeLinkFailure() { return std::exchange(_linkFailure, QString()); }

} // namespace communication
