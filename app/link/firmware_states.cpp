/*
 * Runs the firmware update as states of Connection's work loop: startFirmwareUpdate checks
 * firmwareUpdateRefusal and sets COMSTATE_INIT_FWUPDATE, and handleFirmwareState routes each turn
 * to the step for the current state. The device is asked for its update mode, the port is switched
 * to the boot loader's speed in raw mode, and then one binary block or text line at a time is sent
 * and its answer awaited. fwPosition tracks progress, while _lastSent, _sentAtMs and _resends let
 * a silent or refusing boot loader get the same bytes again. An update ends in finishFirmware,
 * firmwareRefused or a LoopStep::end carrying the message to show.
 */
#include "link/firmware_states.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_format.h"
#include "link/frames.h"
#include "link/serial_link.h"
#include "link/serial_trace.h"

#include <cmath>

// Timed from the last sendToBootLoader or from CMD_FWUPDATE, so each resend gives the boot loader
// a fresh firmwareAnswerTimeoutMs.
bool Connection::silentTooLong() const {
    return scheduler().nowMs() - _sentAtMs >= firmwareAnswerTimeoutMs;
}

// The blocks, the lines and the handshake all pass through here, so a resend repeats exactly these
// bytes and its wait is timed from now.
void Connection::sendToBootLoader(const QByteArray& bytes) {
    _lastSent = bytes;
    _sentAtMs = scheduler().nowMs();
    writeStraight(bytes);
}

LoopStep Connection::requestUpdateMode() {
    console::printLine("COMSTATE_INIT_FWUPDATE");
    // fwResends counts resends over the whole update; _resends counts them per block or line and
    // is reset with each new send.
    fwResends = 0;
    sendCommand(frames::CMD_FWUPDATE);
    // When the send left the connection disconnected, the wait state is not entered.
    if (currentSerialState == SerialStates::COMSTATE_DISCONNECT) {
        return nextStep();
    }
    _sentAtMs = scheduler().nowMs();
    currentSerialState = SerialStates::COMSTATE_WAIT_INIT_FWUPDATE;
    return nextStep();
}

LoopStep Connection::enterBootLoader() {
    const firmware::FirmwareFormat& format = firmware::formatFor(currentDeviceType);
    // From here on the received bytes are boot loader answers, and abortBootLoader acts only while
    // this is set.
    fwRawMode = true;
    // Drops the CMD_FWUPDATE_RESP frame already taken, so it is not read as the boot loader's
    // first answer.
    rxFrame.reset();
    fwPosition = 0;
    fwBlockNo = 0;
    fwBinary = format.binary;
    stepDelay = 5;
    if (serialPort) {
        try {
            serialPort->configure(serialPortConfig(format.baudRate));
        } catch (const SerialPortError& error) {
            console::printLine("Error :  " + error.stackTrace());
            return LoopStep::end(notFinishedText());
        }
    }
    if (format.binary) {
        // Binary: nothing is sent yet. The first block follows after settleMs (2000 ms for
        // PAGER_NEXT_GEN), with the port opened anew first when reopensPort is set.
        _reopenDue = format.reopensPort;
        _firstBlockPaused = false;
        currentSerialState = SerialStates::COMSTATE_SEND_FWUPDATE;
        return LoopStep::pause(format.settleMs);
    }
    // Text: the handshake line goes out at once and its answer is awaited like a line's;
    // fwPosition is still 0, so the first file line follows it.
    _lines = firmware::linesToSend(fwList);
    _resends = 0;
    sendToBootLoader(firmware::handshakeLine().toLatin1());
    currentSerialState = SerialStates::COMSTATE_WAIT_SEND_FWUPDATE;
    return nextStep();
}

LoopStep Connection::waitForUpdateMode() {
    console::printLine("COMSTATE_WAIT_INIT_FWUPDATE");
    // Only a frame of at least three bytes carrying the response code counts; any other frame is
    // ignored until the timeout.
    if (rxFrame && rxFrame->size() >= 3 && frames::codeOf(*rxFrame) == frames::CMD_FWUPDATE_RESP) {
        return enterBootLoader();
    }
    if (silentTooLong()) {
        console::printLine("No answer to CMD_FWUPDATE");
        return LoopStep::end(I18Manager::getStringOr("txtFirmwareNotEntered",
                                                     "The device did not enter its update mode. Nothing was "
                                                     "changed; connect again and repeat the update."));
    }
    return nextStep();
}

// The boot loader of the kind comes back as a new port: the old one is closed first.
bool Connection::reopenPort() {
    // Cleared before the attempt, so the reopen is tried at most once per update, even when it
    // fails.
    _reopenDue = false;
    if (serialPort && serialPort->isOpen()) {
        serialPort->close();
    }
    try {
        serialPort = ports().portByName(currentPortName);
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
        serialPort.reset();
        return false;
    }
    // Started at the boot loader's speed; success is judged only by whether the new port is open.
    startSerialCommunication(serialPortConfig(firmware::formatFor(currentDeviceType).baudRate));
    return serialPort->isOpen();
}

LoopStep Connection::finishFirmware() {
    console::printLine("Firmware update finished!");
    operationClock.end();
    setProgressIndicatorPosition(1, 1, refreshCallback);
    stepDelay = fwBinary ? 5 : 30;
    // Cleared so that abortBootLoader, which acts only in raw mode, sends no cancel after a
    // finished update.
    fwRawMode = false;
    fwBinary = false;
    currentSerialState = SerialStates::COMSTATE_DISCONNECT;
    _listener.alert(appNameText(), I18Manager::getStringOr("txtFirmwareFinished",
                                                           "The firmware update has finished. Reconnect the "
                                                           "device and check its settings."));
    _listener.firmwareUpdated();
    return LoopStep::atOnce();
}

LoopStep Connection::sendNextBlock() {
    if (_reopenDue && !reopenPort()) {
        return LoopStep::end(I18Manager::getStringOr(
            "txtFirmwarePortNotReopened", "The port could not be opened again at the update speed. The "
                                          "firmware update did not finish; connect again and repeat it."));
    }
    // The first pass with fwPosition 0 only pauses firmwareFirstBlockPauseMs; _firstBlockPaused
    // lets the next pass in this state send block 1.
    if (fwPosition == 0 && !_firstBlockPaused) {
        _firstBlockPaused = true;
        return LoopStep::pause(firmwareFirstBlockPauseMs);
    }
    // Progress is set before the end test, so the bar reaches full once the last block has been
    // answered.
    setProgressIndicatorPosition(fwPosition, fwData.size(), refreshCallback);
    // Example: 130 bytes go as blocks at offsets 0, 64 and 128 (the third with 2 data bytes and 62
    // erasedByte); fwPosition is then 192, and the next pass finishes.
    if (fwPosition >= fwData.size()) {
        return finishFirmware();
    }
    ++fwBlockNo;
    const QByteArray block = firmware::buildBlock(fwBlockNo, fwData, fwPosition);
    // fwPosition moves on before the answer comes; a resend uses _lastSent, not fwPosition.
    fwPosition += firmware::blockDataSize;
    console::printLine("crc: " + frames::toHex(block.right(2)));
    _resends = 0;
    sendToBootLoader(block);
    currentSerialState = SerialStates::COMSTATE_WAIT_SEND_FWUPDATE;
    console::printLine(QString("Send frame:%1").arg(fwBlockNo));
    return nextStep();
}

LoopStep Connection::sendNextLine() {
    // fwPosition counts the lines sent; with no lines the update finishes at once with full
    // progress.
    setProgressIndicatorPosition(fwPosition, _lines.size(), refreshCallback);
    if (fwPosition >= _lines.size()) {
        return finishFirmware();
    }
    _resends = 0;
    sendToBootLoader(_lines.at(fwPosition));
    ++fwPosition;
    currentSerialState = SerialStates::COMSTATE_WAIT_SEND_FWUPDATE;
    console::printLine(QString("Send frame:%1").arg(fwPosition));
    return nextStep();
}

// The block or line awaiting its answer goes out again, at most firmwareResends times in a row
// (silence and NAKs together); then the update is given up (ending the loop cancels the boot
// loader).
LoopStep Connection::resendOrGiveUp(const char* why) {
    // With firmwareResends 3 the same bytes go out at most four times, the first send and three
    // resends, and the fourth failure ends the update; the handshake line counts the same way.
    if (_resends >= firmwareResends) {
        console::printLine("The boot loader did not take the block, giving up");
        return LoopStep::end(notFinishedText());
    }
    ++_resends;
    ++fwResends;
    console::printLine(why);
    sendToBootLoader(_lastSent);
    return nextStep();
}

LoopStep Connection::takeFirmwareAnswer() {
    console::printLine("COMSTATE_WAIT_SEND_FWUPDATE");
    // Nothing received: keep waiting until firmwareAnswerTimeoutMs has passed since the last send,
    // then send again.
    if (!rxFrame) {
        return silentTooLong() ? resendOrGiveUp("No answer, sending again") : nextStep();
    }
    const QByteArray chunk = *rxFrame;
    // Each chunk is taken once, so the next pass waits for new bytes.
    rxFrame.reset();
    console::printLine(QString("uchRxBufBytes: %1").arg(chunk.size()));
    if (!fwBinary) {
        // fwPosition is already the number of lines sent here: 0 for the handshake's answer.
        operationClock.answered(fwPosition);
        // Whatever else a text boot loader sends is its go-ahead for the next line.
        const bool cancelled = chunk.contains(firmware::CAN);
        currentSerialState =
            cancelled ? SerialStates::COMSTATE_FU_ERROR : SerialStates::COMSTATE_SEND_FWUPDATE;
        // A CAN leads to firmwareRefused on the next pass; otherwise the next line waits
        // textLinePauseMs.
        return cancelled ? LoopStep::atOnce() : LoopStep::pause(textLinePauseMs);
    }
    switch (firmware::firstAnswer(chunk)) {
    case firmware::ACK:
        // The next block goes out in this pass: stop-and-wait pays every turn of the event loop.
        console::printLine("ACK received");
        operationClock.answered(fwBlockNo);
        currentSerialState = SerialStates::COMSTATE_SEND_FWUPDATE;
        return handleFirmwareState(currentSerialState);
    case firmware::NAK:
        console::printLine("NAK received");
        return resendOrGiveUp("Sending the block again");
    case firmware::CAN:
        currentSerialState = SerialStates::COMSTATE_FU_ERROR;
        return LoopStep::atOnce();
    // A chunk with no answer byte is dropped and _sentAtMs is kept, so the timeout still runs from
    // the send.
    default:
        return nextStep();
    }
}

LoopStep Connection::firmwareRefused() {
    console::printLine("COMSTATE_FU_ERROR");
    console::printLine("Error in Firmware Update!");
    fwRawMode = false; // the boot loader has given up by itself
    return LoopStep::end(I18Manager::getStringOr(
        "txtFirmwareRefused", "The device refused the firmware update, so it did not finish. "
                              "Connect again and repeat the update with a firmware file made "
                              "for this device."));
}

// Only from COMSTATE_CONNECTED or COMSTATE_WAIT_ALIVE_RESP, with the work loop running, may an
// update start.
bool Connection::connectedAndIdle() const {
    return workLoopRunning() && (currentSerialState == SerialStates::COMSTATE_CONNECTED ||
                                 currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP);
}

QString notFinishedText() {
    return I18Manager::getStringOr(
        "txtFirmwareNotFinished",
        "The firmware update did not finish. The device must be updated again: connect "
        "it and repeat the update.");
}

// Called by the work loop for the current state and again by takeFirmwareAnswer after an ACK;
// other states just move on.
LoopStep Connection::handleFirmwareState(SerialStates state) {
    switch (state) {
    case SerialStates::COMSTATE_INIT_FWUPDATE:
        return requestUpdateMode();
    case SerialStates::COMSTATE_WAIT_INIT_FWUPDATE:
        return waitForUpdateMode();
    case SerialStates::COMSTATE_SEND_FWUPDATE:
        console::printLine("COMSTATE_SEND_FWUPDATE");
        return fwBinary ? sendNextBlock() : sendNextLine();
    case SerialStates::COMSTATE_WAIT_SEND_FWUPDATE:
        return takeFirmwareAnswer();
    case SerialStates::COMSTATE_FU_ERROR:
        return firmwareRefused();
    default:
        return nextStep();
    }
}

namespace {

bool isFirmwareState(SerialStates state) {
    switch (state) {
    case SerialStates::COMSTATE_INIT_FWUPDATE:
    case SerialStates::COMSTATE_WAIT_INIT_FWUPDATE:
    case SerialStates::COMSTATE_SEND_FWUPDATE:
    case SerialStates::COMSTATE_WAIT_SEND_FWUPDATE:
    case SerialStates::COMSTATE_FU_ERROR:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Connection::firmwareUpdateRunning() const {
    // In an update state the update runs only while the work loop does; outside those states, a
    // set fwRawMode means it has not yet been finished, refused or cancelled.
    return isFirmwareState(currentSerialState) ? workLoopRunning() : fwRawMode;
}

QString Connection::firmwareUpdateRefusal() const {
    // Tested in order: a running update, then a connected idle device, then the chosen file; empty
    // means the update may start.
    if (firmwareUpdateRunning()) {
        return I18Manager::getStringOr("txtFirmwareBusy",
                                       "A firmware update is running. Wait until it has ended.");
    }
    if (!connectedAndIdle()) {
        return I18Manager::getStringOr("txtFirmwareNeedsConnection",
                                       "Connect the device and wait until its data have been read before "
                                       "starting an update.");
    }
    return firmware::unsuitableFileReason(*this, currentDeviceType);
}

bool Connection::startFirmwareUpdate() {
    const QString refusal = firmwareUpdateRefusal();
    if (!refusal.isEmpty()) {
        console::printLine("Firmware update refused: " + refusal);
        _listener.alert(appNameText(), refusal);
        return false;
    }
    // Only sets the first state; the woken work loop carries out the steps.
    currentSerialState = SerialStates::COMSTATE_INIT_FWUPDATE;
    fwProgress = 0.0;
    // The clock counts blocks or lines by the kind's format, matching what operationClock.answered
    // is given later.
    operationClock.begin(firmware::formatFor(currentDeviceType).binary
                             ? OperationClock::Operation::firmwareBlocks
                             : OperationClock::Operation::firmwareLines);
    if (refreshCallback) {
        refreshCallback();
    }
    wakeWorkLoop();
    return true;
}

void Connection::setProgressIndicatorPosition(qint64 position, qint64 total,
                                              const std::function<void()>& redraw) {
    // A total of 0 counts as finished; the clamp keeps the progress between 0 and 1.
    const double progress = total > 0 ? std::clamp(static_cast<double>(position) / total, 0.0, 1.0) : 1.0;
    // Redraws only when the whole percent changes: 640 of 100000 stays at 0 %, while 1000 of
    // 100000 reaches 1 % and redraws.
    const bool visibleChange = std::floor(progress * 100) != std::floor(fwProgress * 100);
    fwProgress = progress;
    if (visibleChange && redraw) {
        redraw();
    }
}

bool Connection::inFirmwareState() const {
    // Unlike firmwareUpdateRunning, this ignores whether the work loop runs.
    return isFirmwareState(currentSerialState) || fwRawMode;
}

void Connection::abandonFirmwareUpdate() {
    if (!firmwareUpdateRunning()) {
        return;
    }
    console::printLine("Firmware update stopped by the user");
    disconnect(); // cancels the boot loader and empties the bar
    _listener.alert(appNameText(), notFinishedText());
}

void Connection::abortBootLoader() {
    if (!fwRawMode) {
        return;
    }
    // Cleared first, so a second call does nothing even when the write below fails.
    fwRawMode = false;
    if (!serialPort || !serialPort->isOpen()) {
        return;
    }
    console::printLine("Cancelling the boot loader");
    try {
        // Two CAN bytes are written; a write error is only logged.
        const QByteArray cancel(2, firmware::CAN);
        serialTrace::sent(cancel);
        serialPort->write(cancel);
        serialPort->drain();
    } catch (const SerialPortError& error) {
        console::printLine("Error :  " + error.stackTrace());
    }
}
