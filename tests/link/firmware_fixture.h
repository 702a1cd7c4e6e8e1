#pragma once

#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "link_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QTemporaryDir>

// A connected simulated device, firmware files in a temporary folder, and the update's end.
class FirmwareFixture {
public:
    FirmwareFixture() {
        link.events.onFirmwareFinished = [this] { ++finished; };
    }

    // Connects to a device of the code and waits until the keep-alive runs.
    bool connectTo(int code, sim::SimFaults faults = {}, int latencyMs = 0) {
        device = installDevice(code, faults, latencyMs);
        if (!link.connectAndRead()) {
            return false;
        }
        return link.clock.advanceUntil([this] { return link.state() == SerialStates::COMSTATE_CONNECTED; },
                                       1000);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        writeFileBytes(path, bytes);
        return path;
    }
    // Chooses the file and presses Update; gives whether the update started.
    bool start(const QString& name, const QByteArray& bytes) {
        firmware::loadFirmwareFile(link.connection, writeFile(name, bytes));
        return screenConnection().startFirmwareUpdate();
    }
    // Runs until the work loop has ended (at most maxMs of clock time).
    bool runToEnd(qint64 maxMs = 60000) {
        return link.clock.advanceUntil([this] { return !link.endings.isEmpty(); }, maxMs);
    }
    QByteArray received() const {
        return device->bootLoader() ? device->bootLoader()->received() : QByteArray();
    }

    LinkFixture link;
    QTemporaryDir folder;
    std::shared_ptr<sim::SimulatedDevice> device;
    int finished = 0;
};

// Bytes 0, 1, 2, ... (low 8 bits), so a lost, repeated or shifted block shows.
inline QByteArray countingBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    return bytes;
}

// The data filled with 0xFF up to a whole number of 64-byte blocks.
inline QByteArray filledToBlocks(const QByteArray& data) {
    const qsizetype blocks = (data.size() + 63) / 64;
    return QByteArray(data).leftJustified(blocks * 64, static_cast<char>(0xFF));
}
