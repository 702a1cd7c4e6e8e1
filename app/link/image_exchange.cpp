#include "link/image_exchange.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "link/communication.h"
#include "link/frames.h"
#include "link/learn_report.h"
#include "link/link_timeouts.h"
#include "link/operation_clock.h"
#include "link/serial_link.h"
#include "link/state_steps.h"

#include <algorithm>
#include <cmath>

namespace communication {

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

// While a written image is read back: what was written.
std::optional<QByteArray> _writtenImage;

// The device's current bytes of the block being written, when that block also holds bytes of
// the device's own record; read just before the block is sent.
std::optional<QByteArray> _deviceBlock;

// The block also holds bytes of the device's own record.
bool sharesDeviceRecord(int block) {
    return static_cast<qint64>(block + 1) * blockSize > deviceRecordStart;
}

// The image to take block writeFrameNo from: programData, with the device's own bytes of that
// block when it shares the record.
QByteArray imageForBlock() {
    if (!_deviceBlock) {
        return programData;
    }
    QByteArray image = programData;
    const qsizetype start = static_cast<qsizetype>(writeFrameNo) * blockSize;
    for (qsizetype at = std::max<qsizetype>(start, deviceRecordStart); at < start + blockSize && at < image.size(); ++at) {
        image[at] = _deviceBlock->at(at - start);
    }
    return image;
}

// The device has answered a request twice in this connection (a block it had already sent,
// or an acknowledgement sooner than its block could have reached it). An acknowledgement
// carries no block number, so a late copy of one cannot be told from the answer to the next
// block: a save to such a device is always read back before it counts as done.
bool _answersRepeated = false;

// When the write in flight went out, and the milliseconds its bytes take on the wire: the
// device cannot acknowledge it sooner.
qint64 _writtenAtMs = 0;
qint64 _writeWireMs = 0;

bool readBackPlanned() { return verifyAfterWrite || _answersRepeated; }

// With the read-back, writing is the first half of the save dialog's progress.
int saveShare(double percent, bool readingBack) {
    if (!readBackPlanned() && !readingBack) {
        return static_cast<int>(percent);
    }
    return static_cast<int>(readingBack ? 50 + percent / 2 : percent / 2);
}

void notify(const std::function<void()>& event) {
    if (event) {
        event();
    }
}

// Sends the request or write and starts its time-outs; false when the port failed.
bool sendRequest(const QByteArray& request, SerialStates waitState) {
    _writtenAtMs = scheduler().nowMs();
    // Less two milliseconds for clocks that count whole ones: a late copy comes within a frame's
    // time, far below a block's 18 ms.
    _writeWireMs = std::max<qint64>(0, request.size() * 10 * 1000 / linkBaudRate - 2);
    const int written = writeStraight(request);
    if (connectionEnded()) {
        return false;
    }
    console::printLine(written < 0 ? QStringLiteral("null") : QString::number(written));
    _waitResponse = WaitResponse::WAITING;
    _currentSerialState = waitState;
    createCommunicationTimer();
    startRequestRetries(retryChainStepMs);
    return true;
}

// The frame in rxFrame, consumed, when it is one of the expected code with a matching SUM;
// anything else is dropped (printed) and counts as no answer.
std::optional<QByteArray> takeAnswer(int expectedCode, bool checkSum, bool reportOther) {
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
bool isAwaitedBlock(const QByteArray& frame, int awaited) {
    const int block = static_cast<quint8>(frame.at(3));
    if (block == static_cast<quint8>(awaited)) {
        return true;
    }
    console::printLine("Frame number is not correct! " + QString::number(awaited) + ", dropped the answer for block " +
                       QString::number(block));
    if (block < static_cast<quint8>(awaited)) {
        _answersRepeated = true;
    }
    return false;
}

// An acknowledgement sooner than the written block could have reached the device is a late
// copy of the one before: dropped, and the device marked as repeating its answers.
bool isAcknowledgementInTime() {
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
void answerArrived() { retryRounds = 0; }

void storeBlock(const QByteArray& frame) {
    answerArrived();
    const qsizetype start = static_cast<qsizetype>(readFrameNo) * blockSize;
    for (int m = 0; m < blockSize && start + m < programData.size(); ++m) {
        programData[start + m] = frame.at(4 + m);
    }
    ++readFrameNo;
    operationClock::answered(readFrameNo);
}

LoopStep completeSave(const QString& problem) {
    if (problem.isEmpty()) {
        console::printLine("Save programming completed!");
    }
    _currentSerialState = SerialStates::COMSTATE_CONNECTED;
    operationClock::end();
    if (linkHooks::writeConfirmed()) {
        linkHooks::writeConfirmed()();
    }
    if (userDialogs().isSaveDialogShowing()) {
        userDialogs().closeSaveDialog(problem.isEmpty());
    }
    if (!problem.isEmpty()) {
        console::printLine("The data read back differs from the data written");
        userDialogs().showAlert(appNameText(), problem);
    }
    notify(linkEvents::saveCompleted);
    return nextStep();
}

// The last block of a read back has arrived: the layer above compares.
LoopStep finishReadingBack() {
    cancelRetryTimers();
    const QByteArray written = *_writtenImage;
    _writtenImage.reset();
    const QString problem = linkHooks::writeReadBack() ? linkHooks::writeReadBack()(written, programData) : QString();
    return completeSave(problem);
}

LoopStep finishReading() {
    if (_writtenImage) {
        return finishReadingBack();
    }
    cancelRetryTimers();
    userDialogs().closeLoader();
    console::printLine("Reading of device data finished!");
    operationClock::end();
    _currentSerialState = SerialStates::COMSTATE_CONNECTED;
    if (linkHooks::imageReceived()) {
        linkHooks::imageReceived()();
    }
    notify(linkEvents::imageRead);
    return LoopStep::pause(10);
}

LoopStep finishSaving() {
    cancelRetryTimers();
    if (!readBackPlanned()) {
        return completeSave({});
    }
    console::printLine(verifyAfterWrite ? QStringLiteral("Reading back the written data")
                                        : QStringLiteral("Reading back the written data: the device repeats answers"));
    _writtenImage = programData;
    readFrameNo = 0;
    operationClock::begin(operationClock::Operation::readBack);
    _currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    return LoopStep::atOnce();
}

LoopStep giveUpSaving() {
    console::printLine("The device did not confirm block " + QString::number(writeFrameNo));
    // Ending the loop closes the saving dialog without "Done!", disconnects and alerts.
    return LoopStep::end(I18Manager::getStringOr(
        "txtSaveNotConfirmed", "The device did not confirm the data. The configuration may not have been stored; "
                               "connect again and save once more."));
}

// The device stopped answering while the written image was read back: the write may have
// been stored, but it cannot be checked, so the save never ends as done.
LoopStep giveUpReadingBack() {
    console::printLine("The device stopped answering while the written data were read back");
    _writtenImage.reset();
    return LoopStep::end(I18Manager::getStringOr(
        "txtSaveNotChecked",
        "The device stopped answering while the written data were read back, so they could "
        "not be checked. Connect again and save once more."));
}

} // namespace

int blocksToWrite() {
    const qsizetype configured = std::min<qsizetype>(deviceRecordStart, programData.size());
    const qsizetype holding = (configured + blockSize - 1) / blockSize;
    return static_cast<int>(std::min(programData.size() / blockSize, holding));
}

void abandonReadBack() {
    _writtenImage.reset();
    _deviceBlock.reset();
}

void forgetRepeatedAnswers() { _answersRepeated = false; }

void beginWrite() { _deviceBlock.reset(); }

QString deviceAnswerTooShortText() {
    return I18Manager::getStringOr("txtDeviceAnswerTooShort", "The device sent an answer that was too short. "
                                                             "Connect again; if this happens again, check the device.");
}

LoopStep requestBlock() {
    console::printLine("COMSTATE_REQ_GET_DATA");
    if (readFrameNo == 0 && userDialogs().isLoaderShowing()) {
        userDialogs().setLoaderMessage(loadingMessage());
    }
    if (!sendRequest(frames::getDataCommand(readFrameNo), SerialStates::COMSTATE_WAIT_GET_DATA)) {
        return nextStep();
    }
    rxFrame.reset();
    return nextStep();
}

LoopStep waitForBlock() {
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
    _waitResponse = WaitResponse::NOT_WAITING;
    const double blocks = programDataSize / static_cast<double>(blockSize);
    const int percent = wholePercent(readFrameNo, blocks);
    if (userDialogs().isLoaderShowing()) {
        userDialogs().setLoaderMessage(loadingMessage());
        userDialogs().setLoaderProgress(percent >= 99 ? 100 : percent);
    }
    if (_writtenImage && userDialogs().isSaveDialogShowing()) {
        userDialogs().setSaveProgress(saveShare(percent, true));
    }
    if (readFrameNo >= blocks - 1) {
        return finishReading();
    }
    _currentSerialState = SerialStates::COMSTATE_REQ_GET_DATA;
    storeBlock(*frame);
    notify(linkEvents::blockDone);
    return LoopStep::atOnce();
}

LoopStep sendBlock() {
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

namespace {

// The answer to the read of a block that shares the device's record; a repeat asks again.
LoopStep waitForDeviceBlock() {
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
    _currentSerialState = SerialStates::COMSTATE_SEND_DATA;
    return LoopStep::atOnce();
}

} // namespace

LoopStep waitForAcknowledgement() {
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
    operationClock::answered(writeFrameNo);
    _deviceBlock.reset();
    notify(linkEvents::blockDone);
    const int blocks = blocksToWrite();
    const double percent = share(writeFrameNo, blocks) * 100;
    const double shown = percent > 98 ? 100 : percent;
    console::printLine("percentage: " + QString::number(shown));
    if (userDialogs().isSaveDialogShowing()) {
        userDialogs().setSaveProgress(saveShare(shown, false));
    }
    if (writeFrameNo < blocks) {
        _currentSerialState = SerialStates::COMSTATE_SEND_DATA;
        return LoopStep::atOnce();
    }
    return finishSaving();
}

} // namespace communication
