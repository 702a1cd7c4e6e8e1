// The states of the work loop that find, identify and keep the device; the image exchanges
// are in image_exchange.cpp, the firmware states in firmware_states.cpp.
#include "core/app_error.h"
#include "core/console.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_states.h"
#include "link/frames.h"
#include "link/identification.h"
#include "link/image_exchange.h"
#include "link/link_timeouts.h"
#include "link/serial_link.h"

#include <QRegularExpression>
#include <QStringDecoder>

// Closes the port only when it is open, then drops it; scanPorts calls this before each lookup and
// after each failure, so no old port stays held.
void Connection::forgetPort() {
    if (serialPort && serialPort->isOpen()) {
        serialPort->close();
    }
    serialPort.reset();
}

// A port of this round that is no longer listed (its adapter was pulled) is passed over;
// any other error tries the same port again in the next pass.
void Connection::skipVanishedPort() {
    if (!ports().listPortNames().contains(currentPortName)) {
        setNextSerialPort();
    }
}

// One port is tried on each call. A new round is taken when portIndex is 0 or past the round's
// end. Here portIndex moves on only after a port opens; after a failure, setNextSerialPort decides
// what comes next, or the same port is tried again.
LoopStep Connection::scanPorts() {
    // Each attempt starts with no retries counted.
    retryTicks = 0;
    if (portIndex == 0 || portIndex >= _portOrder.round().size()) {
        _portOrder.beginRound();
        portIndex = 0;
    }
    // With no ports, the state stays DISCONNECTED, so the next step scans again.
    if (_portOrder.round().isEmpty()) {
        _portSearch.noPorts();
        return nextStep();
    }
    const SerialPortInfo port = _portOrder.round().at(portIndex);
    currentPortName = port.name;
    console::printLine("Current port:" + currentPortName);
    _portSearch.trying(currentPortName, portLabel(port));
    try {
        forgetPort();
        serialPort = ports().portByName(currentPortName);
        // Opens and configures the port at the link's baud rate; the isOpen check below catches a
        // port left closed without an exception.
        startSerialCommunication(serialPortConfig(linkBaudRate));
        if (!serialPort->isOpen()) {
            console::printLine("Port is closed! Try to open next port");
            setNextSerialPort();
            return nextStep();
        }
        _portSearch.opened();
        currentSerialState = SerialStates::COMSTATE_INIT_RESP;
        console::printLine("Port is open " + currentPortName + "! Set state to COMSTATE_INIT_RESP");
        console::printLine("Set program data buffer size!");
        // The buffer is sized by the current programDataSize until identify sizes it again for the
        // kind it finds.
        programData = QByteArray(programDataSize, '\0');
        ++portIndex;
        return LoopStep::atOnce(); // the identification request goes out at once
    } catch (const PortOpenError& error) {
        // No such port, or a node that is no serial port: said at once, never as a silent port.
        console::printLine("Error :  " + error.stackTrace());
        forgetPort();
        _portSearch.refused(error);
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

LoopStep Connection::closePort() {
    console::printLine("COMSTATE_CLOSE_PORT");
    if (serialPort && serialPort->isOpen()) {
        serialPort->close();
    }
    setNextSerialPort();
    console::printLine("Port closed. Try to open next!");
    currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    return nextStep();
}

// The request carries the scheduler's current time. With no port the write is skipped, but the
// wait and its retries still start.
LoopStep Connection::sendInit() {
    const QByteArray request = frames::initCommand(scheduler().now());
    console::printLine("Write buffer: " + frames::byteList(request));
    if (serialPort) {
        writeToSerialPort(request);
        if (connectionEnded()) {
            return nextStep();
        }
    }
    console::printLine("Sending COMSTATE_INIT_RESP");
    currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    // Identification uses its own first retry delay, initRetryFirstMs, not the block exchange's
    // retryChainStepMs.
    startRequestRetries(initRetryFirstMs);
    waitResponse = WaitResponse::WAITING;
    return nextStep();
}

namespace {

// The decoder is stateless, so each field is decoded alone; an invalid sequence ends the
// identification with an AppError rather than going on with replacement characters.
QString decodeStrictUtf8(const QByteArray& bytes, const char* field) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        console::printLine(QString("The %1 of the identification is not valid UTF-8 text").arg(field));
        throw AppError(I18Manager::getStringOr(
            "txtIdentificationNotText", "The device identified itself with text that cannot be read. Connect "
                                        "again; if this happens again, check the device."));
    }
    return text;
}

} // namespace

// The serial number is bytes 3 to 13. The version starts at byte 16 and is 8 bytes when the frame
// carries a device code, 4 otherwise. Both are decoded before any field is stored, so text that
// cannot be read changes nothing.
void Connection::identify(const QByteArray& frame) {
    console::printLine("receiving CMD_INIT_RESP");
    const bool withCode = frame.size() >= identificationCodeOffset + 2;
    const QString serial = decodeStrictUtf8(frame.mid(3, 11), "serial number");
    const QString version = decodeStrictUtf8(frame.mid(16, withCode ? 8 : 4), "software version");
    serialNumber = serial;
    identifiedSinceStart = true;
    // Only letters and digits remain: "v1.2-a" becomes "v12a".
    static const QRegularExpression notAlphanumeric("[^A-Za-z0-9]");
    firmwareVersion = QString(version).remove(notAlphanumeric);
    // Runs before the buffer below is sized, because programDataSize comes from the identity.
    applyIdentification(frame);
    _portSearch.answered();
    _portOrder.answeredOn(currentPortName);
    if (refreshCallback) {
        refreshCallback();
    }
    createCommunicationTimer();
    console::printLine("Serial: " + serialNumber);
    console::printLine("Soft.ver: " + version);
    console::printLine("Dev. type: " + deviceTypeName);
    programData = QByteArray(programDataSize, '\0');
    // A pending read-back and the mark of repeated answers belonged to the earlier link, so both
    // are dropped.
    abandonReadBack();
    forgetRepeatedAnswers();
    // A new identification after a lost port goes on with the read that was running.
    if (operationClock.running() == OperationClock::Operation::none) {
        operationClock.begin(OperationClock::Operation::read);
    }
    // Each identification is followed by a full read of the image.
    currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    _listener.identified();
}

LoopStep Connection::waitForIdentification() {
    console::printLine("COMSTATE_WAIT_INIT_RESP");
    if (rxFrame) {
        const QByteArray frame = *rxFrame;
        console::printLine("resp: " + frames::toHex(frame));
        // Fewer than 3 bytes hold no code, so the loop ends with the too-short message.
        if (frame.size() < 3) {
            console::printLine("Stoop do work!");
            return LoopStep::end(deviceAnswerTooShortText());
        }
        // The frame is consumed here; when its code is not CMD_INIT_RESP it is ignored, and the
        // wait goes on.
        readFrameNo = 0;
        rxFrame.reset();
        if (frames::codeOf(frame) == frames::CMD_INIT_RESP) {
            // A device whose SUM differs from the program's still connects; only a device
            // that computes it as the program does has its frames held to it.
            checksumsChecked = frames::sumMatches(frame);
            if (!checksumsChecked) {
                console::printLine(
                    "The identification answer's checksum differs: this device's checksums are "
                    "not checked");
            }
            identify(frame);
            return LoopStep::atOnce(); // on to the first block request
        }
        return nextStep();
    }
    // No frame yet: retryOrGiveUp decides whether to ask again or give up.
    retryOrGiveUp(SerialStates::COMSTATE_INIT_RESP);
    return nextStep();
}

LoopStep Connection::keepAlive() {
    console::printLine("COMSTATE_CONNECTED");
    // A learn report waiting from the last exchange is passed on before the keep-alive; any other
    // frame is dropped just below.
    if (rxFrame && takeLearnReport(*rxFrame)) {
        rxFrame.reset();
    }
    sendCommand(frames::CMD_ALIVE);
    if (connectionEnded()) {
        return nextStep();
    }
    console::printLine("Keep-a-live");
    waitResponse = WaitResponse::WAITING;
    rxFrame.reset();
    currentSerialState = SerialStates::COMSTATE_WAIT_ALIVE_RESP;
    return nextStep();
}

LoopStep Connection::waitForAliveAnswer() {
    // Until wait() allows it, this state polls every keepAlivePollMs. Then any frame counts as the
    // alive answer, whatever its code; with none, the state stays as it is.
    if (!wait()) {
        return LoopStep::pause(keepAlivePollMs);
    }
    console::printLine("COMSTATE_WAIT_ALIVE_RESP");
    if (rxFrame) {
        waitResponse = WaitResponse::NOT_WAITING;
        currentSerialState = SerialStates::COMSTATE_CONNECTED;
    }
    return nextStep();
}

LoopStep Connection::endConnection() {
    disconnect();
    console::printLine("COMSTATE_DISCONNECT");
    console::printLine("Stop doWork procedure!");
    // The loop ends with the link failure taken here, which may be empty.
    return LoopStep::end(takeLinkFailure());
}

// IDLE resets portIndex, so the next scan starts a new round; the five firmware states all go to
// handleFirmwareState.
LoopStep Connection::handleState(SerialStates state) {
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
