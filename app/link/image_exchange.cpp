#include "link/image_exchange.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/link_timeouts.h"
#include "link/serial_link.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int blockSize = frames::blockSize;

QString loadingMessage() {
    return I18Manager::getStringOr("txtLoadingDataWait", "Loading data. Please wait...");
}

// part / whole, and 1 (all done) for an empty whole, so no figure divides by zero.
double share(double part, double whole) {
    return whole > 0 ? part / whole : 1.0;
}

int wholePercent(double part, double whole) {
    return static_cast<int>(std::floor(std::clamp(share(part, whole), 0.0, 1.0) * 100));
}

} // namespace

// The block also holds bytes of the device's own record.
bool Connection::sharesDeviceRecord(int block) const {
    return static_cast<qint64>(block + 1) * blockSize > deviceRecordStart;
}

// The image to take block writeFrameNo from: programData, with the device's own bytes of that
// block when it shares the record.
QByteArray Connection::imageForBlock() const {
    if (!_deviceBlock) {
        return programData;
    }
    QByteArray image = programData;
    const qsizetype start = static_cast<qsizetype>(writeFrameNo) * blockSize;
    for (qsizetype at = std::max<qsizetype>(start, deviceRecordStart);
         at < start + blockSize && at < image.size(); ++at) {
        image[at] = _deviceBlock->at(at - start);
    }
    return image;
}

// With the read-back, writing is the first half of the save dialog's progress.
int Connection::saveShare(double percent, bool readingBack) const {
    if (!readBackPlanned() && !readingBack) {
        return static_cast<int>(percent);
    }
    return static_cast<int>(readingBack ? 50 + percent / 2 : percent / 2);
}

// Sends the request or write and starts its time-outs; false when the port failed.
bool Connection::sendRequest(const QByteArray& request, SerialStates waitState) {
    _writtenAtMs = scheduler().nowMs();
    // Less two milliseconds for clocks that count whole ones: a late copy comes within a frame's
    // time, far below a block's 18 ms.
    _writeWireMs = std::max<qint64>(0, request.size() * 10 * 1000 / linkBaudRate - 2);
    const int written = writeStraight(request);
    if (connectionEnded()) {
        return false;
    }
    console::printLine(written < 0 ? QStringLiteral("null") : QString::number(written));
    waitResponse = WaitResponse::WAITING;
    currentSerialState = waitState;
    createCommunicationTimer();
    startRequestRetries(retryChainStepMs);
    return true;
}

// The frame in rxFrame, consumed, when it is one of the expected code with a matching SUM;
// anything else is dropped (printed) and counts as no answer.
std::optional<QByteArray> Connection::takeAnswer(int expectedCode, bool checkSum, bool reportOther) {
    if (!rxFrame) {
        return std::nullopt;
    }
    const QByteArray frame = *rxFrame;
    rxFrame.reset();
    if (takeLearnReport(frame)) {
        return std::nullopt; // the answer to the last keep-alive, crossing the start of a save
    }
    if (checkSum && !frameSumAccepted(frame)) {
        return std::nullopt;
    }
    if (frames::codeOf(frame) != expectedCode) {
        if (reportOther) {
            console::printLine("Device not respond as usual.");
        }
        return std::nullopt;
    }
    return frame;
}

// Whether a block answer is the one asked for. Any other (a block already received, one not
// asked for, a late copy) is dropped without a new request; one already received marks the
// device as repeating its answers.
bool Connection::isAwaitedBlock(const QByteArray& frame, int awaited) {
    const int block = static_cast<quint8>(frame.at(3));
    if (block == static_cast<quint8>(awaited)) {
        return true;
    }
    console::printLine("Frame number is not correct! " + QString::number(awaited) +
                       ", dropped the answer for block " + QString::number(block));
    if (block < static_cast<quint8>(awaited)) {
        _answersRepeated = true;
    }
    return false;
}

// An acknowledgement sooner than the written block could have reached the device is a late
// copy of the one before: dropped, and the device marked as repeating its answers.
bool Connection::isAcknowledgementInTime() {
    if (scheduler().nowMs() - _writtenAtMs >= _writeWireMs) {
        return true;
    }
    console::printLine("An acknowledgement came before block " + QString::number(writeFrameNo) +
                       " could have arrived: dropped");
    _answersRepeated = true;
    return false;
}

// An answered request ends a run of lost answers: the give-up limit counts losses in a row,
// so a long read on a noisy line still completes.
void Connection::storeBlock(const QByteArray& frame) {
    answerArrived();
    const qsizetype start = static_cast<qsizetype>(readFrameNo) * blockSize;
    for (int m = 0; m < blockSize && start + m < programData.size(); ++m) {
        programData[start + m] = frame.at(4 + m);
    }
    ++readFrameNo;
    operationClock.answered(readFrameNo);
}

LoopStep Connection::completeSave(const QString& problem) {
    if (problem.isEmpty()) {
        console::printLine("Save programming completed!");
    }
    currentSerialState = SerialStates::COMSTATE_CONNECTED;
    operationClock.end();
    _listener.writeConfirmed();
    if (_listener.isSaveDialogShowing()) {
        _listener.closeSaveDialog(problem.isEmpty());
    }
    if (!problem.isEmpty()) {
        console::printLine("The data read back differs from the data written");
        _listener.alert(appNameText(), problem);
    }
    _listener.saveCompleted();
    return nextStep();
}

// The last block of a read back has arrived: the layer above compares.
LoopStep Connection::finishReadingBack() {
    cancelRetryTimers();
    const QByteArray written = *_writtenImage;
    _writtenImage.reset();
    const QString problem = _listener.writeReadBack(written, programData);
    return completeSave(problem);
}

LoopStep Connection::finishReading() {
    if (_writtenImage) {
        return finishReadingBack();
    }
    cancelRetryTimers();
    _listener.closeLoader();
    console::printLine("Reading of device data finished!");
    operationClock.end();
    currentSerialState = SerialStates::COMSTATE_CONNECTED;
    _listener.imageReceived();
    _listener.imageRead();
    return LoopStep::pause(10);
}

LoopStep Connection::finishSaving() {
    cancelRetryTimers();
    if (!readBackPlanned()) {
        return completeSave({});
    }
    console::printLine(verifyAfterWrite
                           ? QStringLiteral("Reading back the written data")
                           : QStringLiteral("Reading back the written data: the device repeats answers"));
    _writtenImage = programData;
    readFrameNo = 0;
    operationClock.begin(OperationClock::Operation::readBack);
    currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    return LoopStep::atOnce();
}

LoopStep Connection::giveUpSaving() {
    console::printLine("The device did not confirm block " + QString::number(writeFrameNo));
    // Ending the loop closes the saving dialog without "Done!", disconnects and alerts.
    return LoopStep::end(I18Manager::getStringOr(
        "txtSaveNotConfirmed",
        "The device did not confirm the data. The configuration may not have been stored; "
        "connect again and save once more."));
}

// The device stopped answering while the written image was read back: the write may have
// been stored, but it cannot be checked, so the save never ends as done.
LoopStep Connection::giveUpReadingBack() {
    console::printLine("The device stopped answering while the written data were read back");
    _writtenImage.reset();
    return LoopStep::end(I18Manager::getStringOr(
        "txtSaveNotChecked",
        "The device stopped answering while the written data were read back, so they could "
        "not be checked. Connect again and save once more."));
}

int Connection::blocksToWrite() const {
    const qsizetype configured = std::min<qsizetype>(deviceRecordStart, programData.size());
    const qsizetype holding = (configured + blockSize - 1) / blockSize;
    return static_cast<int>(std::min(programData.size() / blockSize, holding));
}

void Connection::abandonReadBack() {
    _writtenImage.reset();
    _deviceBlock.reset();
}

QString deviceAnswerTooShortText() {
    return I18Manager::getStringOr("txtDeviceAnswerTooShort",
                                   "The device sent an answer that was too short. "
                                   "Connect again; if this happens again, check the device.");
}

LoopStep Connection::requestBlock() {
    console::printLine("COMSTATE_REQ_GET_DATA");
    if (readFrameNo == 0 && _listener.isLoaderShowing()) {
        _listener.setLoaderMessage(loadingMessage());
    }
    if (!sendRequest(frames::getDataCommand(readFrameNo), SerialStates::COMSTATE_WAIT_GET_DATA)) {
        return nextStep();
    }
    rxFrame.reset();
    return nextStep();
}

LoopStep Connection::waitForBlock() {
    console::printLine("COMSTATE_WAIT_GET_DATA");
    const std::optional<QByteArray> frame = takeAnswer(frames::CMD_GET_DATA_RESP, true, true);
    if (!frame) {
        const int verdict = retryOrGiveUp(SerialStates::COMSTATE_REQ_GET_DATA);
        if (verdict == 0) {
            readFrameNo = std::max(0, readFrameNo - 1); // never below block 0
        } else if (verdict == 1 && _writtenImage) {
            return giveUpReadingBack();
        }
        return nextStep();
    }
    if (frame->size() < blockAnswerMinLength) {
        console::printLine("The packet size length " + frames::byteList(*frame) + "!.length is not OK!");
        return LoopStep::end(deviceAnswerTooShortText());
    }
    if (!isAwaitedBlock(*frame, readFrameNo)) {
        return nextStep(); // still waiting for the block asked for; a resend only on the time-out
    }
    waitResponse = WaitResponse::NOT_WAITING;
    const double blocks = programDataSize / static_cast<double>(blockSize);
    const int percent = wholePercent(readFrameNo, blocks);
    if (_listener.isLoaderShowing()) {
        _listener.setLoaderMessage(loadingMessage());
        _listener.setLoaderProgress(percent >= 99 ? 100 : percent);
    }
    if (_writtenImage && _listener.isSaveDialogShowing()) {
        _listener.setSaveProgress(saveShare(percent, true));
    }
    if (readFrameNo >= blocks - 1) {
        return finishReading();
    }
    currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    storeBlock(*frame);
    _listener.blockDone();
    return LoopStep::atOnce();
}

LoopStep Connection::sendBlock() {
    console::printLine("COMSTATE_SEND_DATA");
    if (writeFrameNo >= blocksToWrite()) {
        return finishSaving();
    }
    if (sharesDeviceRecord(writeFrameNo) && !_deviceBlock) {
        console::printLine("Reading block " + QString::number(writeFrameNo) + " for the device's own record");
        sendRequest(frames::getDataCommand(writeFrameNo), SerialStates::COMSTATE_WAIT_SEND_DATA);
        return nextStep();
    }
    sendRequest(frames::setDataCommand(writeFrameNo, imageForBlock()), SerialStates::COMSTATE_WAIT_SEND_DATA);
    return nextStep();
}

// The answer to the read of a block that shares the device's record; a repeat asks again.
LoopStep Connection::waitForDeviceBlock() {
    const std::optional<QByteArray> frame = takeAnswer(frames::CMD_GET_DATA_RESP, true, true);
    if (frame && frame->size() >= blockAnswerMinLength && !isAwaitedBlock(*frame, writeFrameNo)) {
        return nextStep();
    }
    if (!frame || frame->size() < blockAnswerMinLength) {
        if (retryOrGiveUp(SerialStates::COMSTATE_SEND_DATA) == 1) {
            return giveUpSaving();
        }
        return nextStep();
    }
    answerArrived();
    _deviceBlock = frame->mid(4, blockSize);
    currentSerialState = SerialStates::COMSTATE_SEND_DATA;
    return LoopStep::atOnce();
}

LoopStep Connection::waitForAcknowledgement() {
    console::printLine("COMSTATE_WAIT_SEND_DATA");
    if (sharesDeviceRecord(writeFrameNo) && !_deviceBlock) {
        return waitForDeviceBlock();
    }
    const bool acknowledged = takeAnswer(frames::CMD_SET_DATA_RESP, false, false).has_value();
    if (acknowledged && !isAcknowledgementInTime()) {
        return nextStep();
    }
    if (!acknowledged) {
        // A repeat sends the same block again.
        if (retryOrGiveUp(SerialStates::COMSTATE_SEND_DATA) == 1) {
            return giveUpSaving();
        }
        return nextStep();
    }
    answerArrived();
    ++writeFrameNo;
    operationClock.answered(writeFrameNo);
    _deviceBlock.reset();
    _listener.blockDone();
    const int blocks = blocksToWrite();
    const double percent = share(writeFrameNo, blocks) * 100;
    const double shown = percent > 98 ? 100 : percent;
    console::printLine("percentage: " + QString::number(shown));
    if (_listener.isSaveDialogShowing()) {
        _listener.setSaveProgress(saveShare(shown, false));
    }
    if (writeFrameNo < blocks) {
        currentSerialState = SerialStates::COMSTATE_SEND_DATA;
        return LoopStep::atOnce();
    }
    return finishSaving();
}
