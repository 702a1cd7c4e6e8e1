// The states of the work loop that find, identify and keep the device; the image exchanges
// are in image_exchange.cpp, the firmware states in firmware_states.cpp.
#include "core/app_error.h"
#include "core/console.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "core/text_controller.h"
#include "i18n/i18n_manager.h"
#include "link/communication.h"
#include "link/firmware_states.h"
#include "link/frames.h"
#include "link/identification.h"
#include "link/image_exchange.h"
#include "link/learn_report.h"
#include "link/link_timeouts.h"
#include "link/operation_clock.h"
#include "link/port_order.h"
#include "link/port_search.h"
#include "link/serial_link.h"
#include "link/state_steps.h"
#include "link/work_loop.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace communication {

namespace {

void forgetPort() {
    if (_port && _port->isOpen()) {
        _port->close();
    }
    _port.reset();
}

// A port of this round that is no longer listed (its adapter was pulled) is passed over;
// any other error tries the same port again in the next pass.
void skipVanishedPort() {
    if (!platform::serialPorts().listPortNames().contains(currentPortName)) {
        setNextSerialPort();
    }
}

LoopStep scanPorts() {
    retryTicks = 0;
    if (portIndex == 0 || portIndex >= portOrder::round().size()) {
        portOrder::beginRound();
        portIndex = 0;
    }
    if (portOrder::round().isEmpty()) {
        portSearch::noPorts();
        return nextStep();
    }
    const SerialPortInfo port = portOrder::round().at(portIndex);
    currentPortName = port.name;
    console::printLine("Current port:" + currentPortName);
    portSearch::trying(currentPortName, portLabel(port));
    try {
        forgetPort();
        _port = platform::serialPorts().portByName(currentPortName);
        startSerialCommunication(serialPortConfig(linkBaudRate));
        if (!_port->isOpen()) {
            console::printLine("Port is closed! Try to open next port");
            setNextSerialPort();
            return nextStep();
        }
        portSearch::opened();
        _currentSerialState = SerialStates::COMSTATE_INIT_RESP;
        console::printLine("Port is open " + currentPortName + "! Set state to COMSTATE_INIT_RESP");
        console::printLine("Set program data buffer size!");
        programData = QByteArray(programDataSize, '\0');
        ++portIndex;
        return LoopStep::atOnce(); // the identification request goes out at once
    } catch (const PortOpenError& error) {
        // No such port, or a node that is no serial port: said at once, never as a silent port.
        console::printLine("Error :  " + error.stackTrace());
        forgetPort();
        portSearch::refused(error);
        setNextSerialPort();
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
        forgetPort();
        skipVanishedPort();
    } catch (const std::exception& error) {
        console::printLine(QString("Error :  ") + error.what());
        forgetPort();
        skipVanishedPort();
    }
    return nextStep();
}

LoopStep closePort() {
    console::printLine("COMSTATE_CLOSE_PORT");
    if (_port && _port->isOpen()) {
        _port->close();
    }
    setNextSerialPort();
    console::printLine("Port closed. Try to open next!");
    _currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    return nextStep();
}

LoopStep sendInit() {
    const QByteArray request = frames::initCommand(scheduler().now());
    console::printLine("Write buffer: " + frames::byteList(request));
    if (_port) {
        writeToSerialPort(request);
        if (connectionEnded()) {
            return nextStep();
        }
    }
    console::printLine("Sending COMSTATE_INIT_RESP");
    _currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    startRequestRetries(initRetryFirstMs);
    _waitResponse = WaitResponse::WAITING;
    return nextStep();
}

QString decodeStrictUtf8(const QByteArray& bytes, const char* field) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        console::printLine(QString("The %1 of the identification is not valid UTF-8 text").arg(field));
        throw AppError(I18Manager::getStringOr("txtIdentificationNotText",
                                               "The device identified itself with text that cannot be read. Connect "
                                               "again; if this happens again, check the device."));
    }
    return text;
}

void identify(const QByteArray& frame) {
    console::printLine("receiving CMD_INIT_RESP");
    const bool withCode = frame.size() >= identificationCodeOffset + 2;
    const QString serial = decodeStrictUtf8(frame.mid(3, 11), "serial number");
    const QString version = decodeStrictUtf8(frame.mid(16, withCode ? 8 : 4), "software version");
    serialNumber = serial;
    identifiedSinceStart = true;
    mainModule::serialNumberController.setText(serialNumber);
    static const QRegularExpression notAlphanumeric("[^A-Za-z0-9]");
    mainModule::softVersionController.setText(QString(version).remove(notAlphanumeric));
    applyIdentification(frame);
    portSearch::answered();
    portOrder::answeredOn(currentPortName);
    if (refreshCallback) {
        refreshCallback();
    }
    createCommunicationTimer();
    console::printLine("Serial: " + serialNumber);
    console::printLine("Soft.ver: " + version);
    console::printLine("Dev. type: " + deviceTypeName);
    programData = QByteArray(programDataSize, '\0');
    abandonReadBack();
    forgetRepeatedAnswers();
    // A new identification after a lost port goes on with the read that was running.
    if (operationClock::running() == operationClock::Operation::none) {
        operationClock::begin(operationClock::Operation::read);
    }
    _currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    if (linkEvents::identified) {
        linkEvents::identified();
    }
}

LoopStep waitForIdentification() {
    console::printLine("COMSTATE_WAIT_INIT_RESP");
    if (rxFrame) {
        const QByteArray frame = *rxFrame;
        console::printLine("resp: " + frames::toHex(frame));
        if (frame.size() < 3) {
            console::printLine("Stoop do work!");
            return LoopStep::end(deviceAnswerTooShortText());
        }
        readFrameNo = 0;
        rxFrame.reset();
        if (frames::codeOf(frame) == frames::CMD_INIT_RESP) {
            // A device whose SUM differs from the program's still connects; only a device
            // that computes it as the program does has its frames held to it.
            checksumsChecked = frames::sumMatches(frame);
            if (!checksumsChecked) {
                console::printLine("The identification answer's checksum differs: this device's checksums are "
                                   "not checked");
            }
            identify(frame);
            return LoopStep::atOnce(); // on to the first block request
        }
        return nextStep();
    }
    retryOrGiveUp(SerialStates::COMSTATE_INIT_RESP);
    return nextStep();
}

LoopStep keepAlive() {
    console::printLine("COMSTATE_CONNECTED");
    if (rxFrame && takeLearnReport(*rxFrame)) {
        rxFrame.reset();
    }
    sendCommand(frames::CMD_ALIVE);
    if (connectionEnded()) {
        return nextStep();
    }
    console::printLine("Keep-a-live");
    _waitResponse = WaitResponse::WAITING;
    rxFrame.reset();
    _currentSerialState = SerialStates::COMSTATE_WAIT_ALIVE_RESP;
    return nextStep();
}

LoopStep waitForAliveAnswer() {
    if (!wait()) {
        return LoopStep::pause(keepAlivePollMs);
    }
    console::printLine("COMSTATE_WAIT_ALIVE_RESP");
    if (rxFrame) {
        _waitResponse = WaitResponse::NOT_WAITING;
        _currentSerialState = SerialStates::COMSTATE_CONNECTED;
    }
    return nextStep();
}

LoopStep endConnection() {
    disconnect();
    console::printLine("COMSTATE_DISCONNECT");
    console::printLine("Stop doWork procedure!");
    return LoopStep::end(takeLinkFailure());
}

} // namespace

LoopStep handleState(SerialStates state) {
    switch (state) {
    case SerialStates::COMSTATE_DISCONNECTED:
        return scanPorts();
    case SerialStates::COMSTATE_IDLE:
        portIndex = 0;
        return nextStep();
    case SerialStates::COMSTATE_INIT_RESP:
        return sendInit();
    case SerialStates::COMSTATE_WAIT_INIT_RESP:
        return waitForIdentification();
    case SerialStates::COMSTATE_REQ_GET_DATA:
        return requestBlock();
    case SerialStates::COMSTATE_CLOSE_PORT:
        return closePort();
    case SerialStates::COMSTATE_WAIT_GET_DATA:
        return waitForBlock();
    case SerialStates::COMSTATE_CONNECTED:
        return keepAlive();
    case SerialStates::COMSTATE_WAIT_ALIVE_RESP:
        return waitForAliveAnswer();
    case SerialStates::COMSTATE_SEND_DATA:
        return sendBlock();
    case SerialStates::COMSTATE_WAIT_SEND_DATA:
        return waitForAcknowledgement();
    case SerialStates::COMSTATE_DISCONNECT:
        return endConnection();
    case SerialStates::COMSTATE_INIT_FWUPDATE:
    case SerialStates::COMSTATE_WAIT_INIT_FWUPDATE:
    case SerialStates::COMSTATE_WAIT_SEND_FWUPDATE:
    case SerialStates::COMSTATE_SEND_FWUPDATE:
    case SerialStates::COMSTATE_FU_ERROR:
        return handleFirmwareState(state);
    }
    return nextStep();
}

} // namespace communication
