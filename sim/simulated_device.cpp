/*
 * Simulates a device on the serial link. Bytes from the program are timed across the wire,
 * gathered into frames and answered from an in-memory image. The answers are sent back with their
 * own wire time through the attached SimulatedSerialPort. fromHost schedules takeBytes for the
 * arrival time. takeBytes hunts for frames and passes each accepted one to handleFrame, or passes
 * all bytes to the boot loader once a firmware request has switched modes. handleFrame records the
 * frame and calls answer, which applies the configured faults before sendToHost schedules
 * delivery. Timed steps run on the scheduler and hold weak pointers, so pending work is dropped
 * when its device or port has been released.
 */
#include "sim/simulated_device.h"

#include "core/scheduler.h"
#include "kind/device_kind.h"
#include "link/identification.h"
#include "link/serial_link.h"
#include "sim/default_images.h"
#include "sim/device_frames.h"
#include "sim/simulated_port.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace sim {

namespace {

constexpr int blockSize = 64; // image bytes in one read or write frame

// A pager's logbook: a big-endian count, then eight-byte entries up to the end of the last
// whole block.
constexpr int logbookCountOffset = 4222;
// With these offsets the logbook holds (12224 - 4224) / 8 = 1000 entries, and the count sits in
// the two bytes just before the first entry.
constexpr int logbookEntriesStart = 4224;
constexpr int logEntrySize = 8;
constexpr int logbookEnd = 12224;

// The kinds whose boot loader takes binary blocks ("Next Gen."); the others take text lines.
bool bootLoaderTakesBlocks(DeviceType type) {
    static constexpr std::array blockKinds{DeviceType::RECEIVER_NEXT_GEN, DeviceType::REPEATER_NEXT_GEN,
                                           DeviceType::PAGER_NEXT_GEN};
    return std::find(blockKinds.begin(), blockKinds.end(), type) != blockKinds.end();
}

double nowMs() {
    return static_cast<double>(scheduler().nowMs());
}

// Runs the call at the (fractional) scheduler time atMs, or at once when that has passed.
void runAt(double atMs, Scheduler::Callback call) {
    // Rounds up so the call never runs before atMs: a time 12.3 ms ahead becomes a 13 ms delay. A
    // time already past gives a negative delay, which is clamped to 0.
    const qint64 delay = static_cast<qint64>(std::ceil(atMs - nowMs()));
    scheduler().singleShot(std::max<qint64>(delay, 0), std::move(call));
}

QByteArray fixedText(const QString& text, int width) {
    // Keeps at most width bytes of UTF-8 and pads with spaces: "AB" at width 4 gives "AB  ".
    return text.toUtf8().left(width).leftJustified(width, ' ');
}

void writeMemoryFile(const QString& path, const QByteArray& image) {
    QFile file(path);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size()) {
        throw std::runtime_error(("cannot write the simulated memory " + path).toStdString());
    }
}

} // namespace

quint32 learnSequence(int n) {
    constexpr quint32 first = 0x5A3C21;
    constexpr quint32 step = 0x010F07; // odd, so the first 2^24 IDs are all different
    // The nth generated ID: n = 0 gives first, each further n adds step, and only the low 24 bits
    // are kept.
    return (first + static_cast<quint32>(n) * step) & 0xFFFFFF;
}

SimulatedDevice::SimulatedDevice(SimulatedDeviceSetup setup) : _setup(std::move(setup)) {
    // Each empty setup field takes the default for its code. A memory file then replaces the image
    // if the file exists, or is created from the current image if it does not.
    const DeviceDefaults defaults = defaultsForCode(_setup.code);
    if (_setup.serialNumber.isEmpty()) {
        _setup.serialNumber = defaults.serialNumber;
    }
    if (_setup.version.isEmpty()) {
        _setup.version = defaults.version;
    }
    if (_setup.image.isEmpty()) {
        _setup.image = defaults.image;
    }
    if (!_setup.memoryFile.isEmpty()) {
        QFile file(_setup.memoryFile);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                throw std::runtime_error(
                    ("cannot read the simulated memory " + _setup.memoryFile).toStdString());
            }
            _setup.image = file.readAll();
        } else {
            writeMemoryFile(_setup.memoryFile, _setup.image);
        }
    }
    // The size is checked after any file has been read, so a memory file of the wrong size throws
    // here as well.
    const int size = identityForCode(_setup.code).imageSize;
    if (_setup.image.size() != size) {
        throw std::invalid_argument(QString("a device of code %1 holds %2 bytes, not %3")
                                        .arg(_setup.code)
                                        .arg(size)
                                        .arg(_setup.image.size())
                                        .toStdString());
    }
}

int SimulatedDevice::receivedCount(int code) const {
    int count = 0;
    for (const Received& entry : _received) {
        // Codes are compared as unsigned bytes, so readBlockRequest counts as 82.
        count += static_cast<quint8>(deviceFrames::codeOf(entry.frame)) == code ? 1 : 0;
    }
    return count;
}

void SimulatedDevice::injectLearnReport(int slot, quint32 wirelessId, quint8 flags, qint64 delayMs) {
    const QByteArray report = learnReport(slot, wirelessId, flags);
    std::weak_ptr<SimulatedDevice> self = weak_from_this();
    // Each injection takes a new generation. A later injection or a learn stop raises it, so this
    // timer then sees a mismatch and stores nothing. A stored report waits until the next alive
    // request.
    const quint64 generation = ++_learnGeneration;
    scheduler().singleShot(delayMs, [self, report, generation] {
        if (auto device = self.lock(); device && device->_learnGeneration == generation) {
            device->_pendingLearnReport = report;
        }
    });
}

void SimulatedDevice::injectBytes(const QByteArray& bytes, qint64 delayMs) {
    std::weak_ptr<SimulatedDevice> self = weak_from_this();
    scheduler().singleShot(delayMs, [self, bytes] {
        if (auto device = self.lock()) {
            // The bytes go straight to sendToHost, bypassing answer, so the answer-counting faults
            // do not touch them; wire time and unplug still apply.
            device->sendToHost(bytes, nowMs());
        }
    });
}

void SimulatedDevice::logEvent(const QByteArray& entry) {
    // Only pagers keep a logbook, and only entries of exactly eight bytes are logged.
    if (!pagerKind() || entry.size() != logEntrySize) {
        return;
    }
    QByteArray& image = _setup.image;
    // The count is read big-endian: the bytes 0x01 0x02 give 258.
    const int count = (static_cast<quint8>(image.at(logbookCountOffset)) << 8) |
                      static_cast<quint8>(image.at(logbookCountOffset + 1));
    constexpr int held = (logbookEnd - logbookEntriesStart) / logEntrySize;
    // Below a full logbook the entry goes to the next free slot: a count of 3 writes at 4224 + 3 *
    // 8 = 4248.
    int at = logbookEntriesStart + count * logEntrySize;
    // The count saturates at 0xFFFF instead of wrapping back to 0.
    int grown = std::min(count + 1, 0xFFFF);
    if (count >= held && _setup.faults.whenFull == SimFaults::LogbookFull::shift) {
        // The oldest entry drops out, the others move down, the count stays.
        image.remove(logbookEntriesStart, logEntrySize);
        image.insert(logbookEnd - logEntrySize, entry);
        // at is set past the end so the replace below is skipped, because the insert has already
        // placed the entry.
        at = logbookEnd;
        grown = held;
    } else if (count >= held && _setup.faults.whenFull == SimFaults::LogbookFull::wrap) {
        // Written over the oldest position; the count goes on counting every event.
        at = logbookEntriesStart + count % held * logEntrySize;
    }
    // With the stop setting, a full logbook gives at = 4224 + 1000 * 8 = 12224, so the entry is
    // dropped while the count still grows.
    if (at + logEntrySize <= logbookEnd) {
        image.replace(at, logEntrySize, entry);
    }
    image[logbookCountOffset] = static_cast<char>(grown >> 8);
    image[logbookCountOffset + 1] = static_cast<char>(grown & 0xFF);
    rewriteMemoryFile();
}

void SimulatedDevice::logEvents(int count) {
    for (int i = 0; i < count; ++i) {
        const int n = _eventsLogged++;
        // Each entry comes from a running counter n: its first two bytes are n / 60 % 24 and n %
        // 60, so n = 60 begins with 1, 0. The remaining six bytes are fixed.
        const char entry[] = {static_cast<char>(n / 60 % 24), static_cast<char>(n % 60), 0, 26, 4, 1, 0,
                              static_cast<char>(0x80)};
        logEvent(QByteArray(entry, logEntrySize));
    }
}

void SimulatedDevice::attach(const std::shared_ptr<SimulatedSerialPort>& port) {
    _port = port;
}

void SimulatedDevice::detach(const SimulatedSerialPort* port) {
    // Only the port that is currently attached can detach, so an older port closing after a newer
    // one attached does not cut the newer one off.
    if (_port.lock().get() == port) {
        _port.reset();
    }
}

void SimulatedDevice::setBaudRate(int baudRate) {
    _baudRate = baudRate;
    if (baudRate == linkBaudRate) {
        _firmwareMode = false; // the update is over and the device has restarted
    }
}

void SimulatedDevice::fromHost(const QByteArray& bytes) {
    // The clock counts whole milliseconds and a timer fires late by a part of one. A write soon
    // after a delivery is the program's answer to it: it starts when the chunk arrived plus the
    // whole milliseconds the program took, so stop-and-wait exchanges keep their wire time. It
    // never starts more than a millisecond before the write: an answer cannot come sooner than
    // the bytes can cross the line (a delivery that fired late under load moves nothing back).
    double sentMs = nowMs();
    // Example: a delivery scheduled for 10.4 ms fires at clock 11. A write at clock 12 comes
    // within 1 ms of that, so it counts as sent at max(10.4 + 1, 12 - 1) = 11.4 ms instead of 12.
    if (_lastDeliveredMs >= 0 && sentMs - _deliveryFiredMs <= 1) {
        sentMs = std::max(_lastDeliveredMs + (sentMs - _deliveryFiredMs), sentMs - 1);
    }
    // Bytes queue behind earlier bytes still crossing the inbound wire; _inboundFreeMs holds the
    // time the line becomes free.
    const double arrivedMs = std::max(sentMs, _inboundFreeMs) + wireMs(bytes.size());
    _inboundFreeMs = arrivedMs;
    std::weak_ptr<SimulatedDevice> self = weak_from_this();
    runAt(arrivedMs, [self, bytes, arrivedMs] {
        if (auto device = self.lock()) {
            device->takeBytes(bytes, arrivedMs);
        }
    });
}

void SimulatedDevice::takeBytes(const QByteArray& bytes, double arrivedMs) {
    if (_firmwareMode) {
        handleFirmwareBytes(bytes, arrivedMs);
        return;
    }
    _inbound.append(bytes);
    for (;;) {
        // Bytes before the next STX are dropped. With no STX at all, the whole buffer is noise and
        // is cleared.
        const qsizetype start = _inbound.indexOf(deviceFrames::stx);
        if (start < 0) {
            _inbound.clear();
            return;
        }
        _inbound.remove(0, start);
        if (_inbound.size() < 2) {
            return;
        }
        // A whole frame is LEN plus the four bytes STX, LEN, SUM and ETX, so LEN 1 (no data) gives
        // a 5-byte frame.
        const int length = static_cast<quint8>(_inbound.at(1)) + 4;
        if (_inbound.size() < length) {
            return;
        }
        const QByteArray frame = _inbound.left(length);
        // A device with its own checksum convention checks only the ETX of what it receives.
        const bool accepted =
            _setup.faults.otherChecksum ? frame.back() == deviceFrames::etx : deviceFrames::intact(frame);
        if (accepted) {
            _inbound.remove(0, length);
            handleFrame(frame, arrivedMs);
        } else {
            _inbound.remove(0, 1); // not a frame: hunt for the next STX
        }
    }
}

void SimulatedDevice::handleFrame(const QByteArray& frame, double arrivedMs) {
    // Every handled frame is recorded, including those stalled or lost below, with its arrival
    // time rounded up to whole milliseconds.
    _received.append({static_cast<qint64>(std::ceil(arrivedMs)), frame});
    const double readyMs = arrivedMs + _setup.latencyMs;
    // In block requests the byte after the code is the block number; a frame too short to have one
    // reads as block 0.
    const int block = frame.size() > 3 ? static_cast<quint8>(frame.at(3)) : 0;
    const char code = deviceFrames::codeOf(frame);
    const bool blockRequest =
        code == deviceFrames::readBlockRequest || code == deviceFrames::writeBlockRequest;
    if (blockRequest && block == _setup.faults.stallBlock) {
        return; // this block is never answered
    }
    // _lostWrite is set only once, so only the first write of that block is dropped and a later
    // write of it goes through.
    if (code == deviceFrames::writeBlockRequest && block == _setup.faults.loseWriteBlock && !_lostWrite) {
        _lostWrite = true; // as if the frame was lost on the line
        return;
    }
    switch (code) {
    case deviceFrames::identifyRequest:
        answer(identification(), readyMs);
        break;
    case deviceFrames::readBlockRequest: {
        // The answer carries the block number followed by 64 image bytes; a block beyond the end
        // of the image reads as zeros.
        QByteArray data(1 + blockSize, '\0');
        data[0] = static_cast<char>(block);
        data.replace(1, blockSize,
                     _setup.image.mid(block * blockSize, blockSize).leftJustified(blockSize, '\0'));
        answer(answerFrame(deviceFrames::readBlockAnswer, data), readyMs);
        // The program asks for the block past the last whole one only to end a read.
        if ((block + 1) * blockSize > _setup.image.size()) {
            logEvents(_setup.faults.eventsAfterRead);
        }
        break;
    }
    case deviceFrames::writeBlockRequest:
        storeBlock(frame);
        if (!_setup.faults.neverAcknowledge) {
            answer(answerFrame(deviceFrames::writeBlockAnswer, {}), readyMs);
        }
        break;
    case deviceFrames::aliveRequest:
        // A waiting learn report goes out in place of the plain alive answer and is consumed by
        // doing so.
        answer(_pendingLearnReport.isEmpty() ? answerFrame(deviceFrames::aliveAnswer, {})
                                             : _pendingLearnReport,
               readyMs);
        _pendingLearnReport.clear();
        break;
    case deviceFrames::learnRequest:
        // A configured wireless ID is used for every learn request; otherwise each request takes
        // the next learnSequence value. The block byte serves as the slot.
        injectLearnReport(block, _setup.learnWirelessId.value_or(learnSequence(_learnsHeard++)),
                          _setup.learnFlags, _setup.learnDelayMs);
        break;
    case deviceFrames::learnStopRequest:
        // Raising the generation voids any report still waiting on its timer.
        ++_learnGeneration;
        _pendingLearnReport.clear();
        break;
    case deviceFrames::firmwareRequest:
        _firmwareMode = true;
        // Each firmware request creates a new boot loader, so its counting starts over.
        _bootLoader = std::make_unique<BootLoader>(bootLoaderTakesBlocks(identityForCode(_setup.code).type),
                                                   _setup.faults, _setup.firmwareFile);
        answer(answerFrame(deviceFrames::firmwareAnswer, {}), readyMs);
        break;
    default:
        break;
    }
}

void SimulatedDevice::handleFirmwareBytes(const QByteArray& bytes, double arrivedMs) {
    const QByteArray answers = _bootLoader->take(bytes);
    // A cancel returns the device to frame mode; otherwise firmware mode lasts until setBaudRate
    // receives linkBaudRate.
    if (_bootLoader->cancelled()) {
        _firmwareMode = false;
    }
    if (!answers.isEmpty()) {
        answer(answers, arrivedMs + _setup.latencyMs);
    }
}

void SimulatedDevice::answer(QByteArray bytes, double readyMs) {
    const SimFaults& faults = _setup.faults;
    // Every answer is counted, dropped ones included, so drop:3 leaves out answers 3, 6 and 9.
    // Corrupt and dup count on the same sequence.
    ++_answers;
    const auto every = [this](int n) { return n > 0 && _answers % n == 0; };
    if (faults.silent || every(faults.dropEvery)) {
        return;
    }
    if (every(faults.corruptEvery) && bytes.size() >= 5) {
        // The flipped byte sits in the middle and never before index 2, so STX and LEN stay
        // intact. In a 5-byte frame it lands on index 2, the code.
        const qsizetype index = std::max<qsizetype>(2, bytes.size() / 2);
        bytes[index] = static_cast<char>(bytes.at(index) ^ 0x5A);
    }
    if (faults.garbage) {
        for (char& b : bytes) {
            // Each byte advances a linear congruential generator and takes bits 16 to 23 of its
            // state.
            _noise = _noise * 1103515245u + 12345u;
            b = static_cast<char>((_noise >> 16) & 0xFF);
        }
    }
    sendToHost(bytes, readyMs);
    if (every(faults.duplicateEvery)) {
        // The copy also goes through sendToHost, so it queues on the outbound wire behind the
        // first copy.
        sendToHost(bytes, readyMs + faults.duplicateDelayMs);
    }
}

void SimulatedDevice::sendToHost(const QByteArray& bytes, double readyMs) {
    if (_unplugged) {
        return;
    }
    QByteArray chunk = bytes;
    const qint64 limit = _setup.faults.unplugAfterBytes;
    // Example: with a limit of 10, 7 bytes already sent and a 5-byte chunk, only 3 bytes are sent,
    // the port is unplugged after delivering them, and every later send is ignored.
    const bool unplugNow = limit >= 0 && _sentBytes + chunk.size() >= limit;
    if (unplugNow) {
        chunk.truncate(std::max<qint64>(limit - _sentBytes, 0));
        _unplugged = true;
    }
    _sentBytes += chunk.size();
    // Outbound bytes wait for both their ready time and the end of the previous transmission.
    const double startMs = std::max(readyMs, _outboundFreeMs);
    const double doneMs = startMs + wireMs(chunk.size());
    _outboundFreeMs = doneMs;
    std::weak_ptr<SimulatedSerialPort> port = _port;
    std::weak_ptr<SimulatedDevice> self = weak_from_this();
    runAt(doneMs, [port, self, chunk, unplugNow, doneMs] {
        if (auto device = self.lock()) {
            // The delivery time and the clock reading at firing feed fromHost's estimate of when
            // the program's next write really started.
            device->_lastDeliveredMs = doneMs;
            device->_deliveryFiredMs = nowMs();
        }
        if (auto target = port.lock()) {
            target->deliver(chunk);
            if (unplugNow) {
                target->unplug();
            }
        }
    });
}

void SimulatedDevice::storeBlock(const QByteArray& frame) {
    // A write frame needs STX, LEN, code, block and 64 data bytes. A shorter one stores nothing,
    // but handleFrame still acknowledges it.
    if (frame.size() < 4 + blockSize) {
        return;
    }
    const int block = static_cast<quint8>(frame.at(3));
    const int start = block * blockSize;
    // Bytes beyond the end of the image are skipped, so a partial last block stores only what
    // fits.
    for (int m = 0; m < blockSize && start + m < _setup.image.size(); ++m) {
        _setup.image[start + m] = frame.at(4 + m);
    }
    if (block == _setup.faults.alterBlock && start < _setup.image.size()) {
        _setup.image[start] = static_cast<char>(~_setup.image.at(start));
    }
    rewriteMemoryFile();
}

void SimulatedDevice::rewriteMemoryFile() const {
    if (!_setup.memoryFile.isEmpty()) {
        writeMemoryFile(_setup.memoryFile, _setup.image);
    }
}

QByteArray SimulatedDevice::identification() const {
    QByteArray data = fixedText(_setup.serialNumber, 11);
    // The identification data is an 11-byte serial number, two zero bytes, an 8-byte version and
    // the code byte.
    data.append(2, '\0');
    data.append(fixedText(_setup.version, 8));
    data.append(static_cast<char>(_setup.code));
    return answerFrame(deviceFrames::identifyAnswer, data);
}

bool SimulatedDevice::receiverKind() const {
    const DeviceType type = identityForCode(_setup.code).type;
    return type == DeviceType::RECEIVER || type == DeviceType::RECEIVER_NEXT_GEN;
}

bool SimulatedDevice::pagerKind() const {
    const DeviceType type = identityForCode(_setup.code).type;
    return type == DeviceType::PAGER || type == DeviceType::PAGER_NEXT_GEN;
}

QByteArray SimulatedDevice::learnReport(int slot, quint32 wirelessId, quint8 flags) const {
    const char high = static_cast<char>((wirelessId >> 16) & 0xFF);
    const char middle = static_cast<char>((wirelessId >> 8) & 0xFF);
    const char low = static_cast<char>(wirelessId & 0xFF);
    // The report data is the slot, three ID bytes and the flags. For example, ID 0x123456 goes out
    // as 56 34 12 from a receiver and as 12 34 56 from a pager.
    QByteArray data(1, static_cast<char>(slot));
    // Receivers send the ID least significant byte first, pagers most significant first.
    data.append(receiverKind() ? QByteArray{&low, 1} + middle + high : QByteArray{&high, 1} + middle + low);
    data.append(static_cast<char>(flags));
    return answerFrame(deviceFrames::learnAnswer, data);
}

QByteArray SimulatedDevice::answerFrame(char code, const QByteArray& data) const {
    // The device's answers follow its own checksum convention, so with othersum set, intact()
    // rejects them.
    return deviceFrames::frame(code, data,
                               _setup.faults.otherChecksum ? deviceFrames::SumRule::withoutStx
                                                           : deviceFrames::SumRule::standard);
}

} // namespace sim
