#pragma once

#include "core/user_dialogs.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/work_loop.h"
#include "sim/simulated_port.h"
#include "test_support.h"

#include <QStringList>
#include <functional>
#include <optional>

// Dialogs that remember what the link did with them.
class RecordingDialogs : public UserDialogs {
public:
    void showAlert(const QString&, const QString& message) override { alerts << message; }
    bool isLoaderShowing() const override { return loaderOpen; }
    void setLoaderMessage(const QString& message) override { loaderMessages << message; }
    void setLoaderProgress(int percent) override { loaderProgress << percent; }
    void setLoaderDetail(const QString& detail) override { loaderDetail = detail; }
    void closeLoader() override { loaderOpen = false; }
    bool isSaveDialogShowing() const override { return saveOpen; }
    void setSaveProgress(int percent) override { saveProgress << percent; }
    void closeSaveDialog(bool completed) override {
        saveOpen = false;
        saveClosedCompleted = completed;
    }

    QStringList alerts;
    bool loaderOpen = false;
    QList<int> loaderProgress;
    QStringList loaderMessages;
    QString loaderDetail;
    bool saveOpen = false;
    QList<int> saveProgress;
    std::optional<bool> saveClosedCompleted;
};

// The device layer's events, and what a test waits for after them.
class FixtureEvents : public DeviceEvents {
public:
    std::function<void()> onIdentified;
    std::function<void()> onBlockDone;
    std::function<void()> onImageRead;
    std::function<void()> onSaveCompleted;
    std::function<void()> onFirmwareFinished;
    std::function<void(const QString&)> onLoopEnded;
    std::function<void(const QString&)> onPortRefused;

    void identified() override { call(onIdentified); }
    void blockDone() override { call(onBlockDone); }
    void imageRead() override { call(onImageRead); }
    void saveCompleted() override { call(onSaveCompleted); }
    void firmwareUpdated() override {
        DeviceEvents::firmwareUpdated();
        call(onFirmwareFinished);
    }
    void loopEnded(const QString& failure) override {
        if (onLoopEnded) {
            onLoopEnded(failure);
        }
    }
    void portRefused(const QString& line) override {
        if (onPortRefused) {
            onPortRefused(line);
        }
    }

private:
    static void call(const std::function<void()>& event) {
        if (event) {
            event();
        }
    }
};

// A manual clock, recording dialogs, the console and the connection (the one shown while the
// fixture lives); connect() presses the connect button.
class LinkFixture {
public:
    LinkFixture() : clock(installManualScheduler()) {
        if (qEnvironmentVariableIsEmpty("VEXO_DOCUMENTS_DIR")) {
            documents.emplace();
        }
        auto recording = std::make_unique<RecordingDialogs>();
        dialogs = recording.get();
        installUserDialogs(std::move(recording));
        events.onImageRead = [this] { ++imagesRead; };
        events.onSaveCompleted = [this] { ++savesCompleted; };
        events.onLoopEnded = [this](const QString& reason) { endings << reason; };
    }

    void connect() {
        connection.connectionActive = true;
        dialogs->loaderOpen = true;
        connection.connect([this] { ++refreshes; });
    }
    // Connects and runs until the image is read (at most maxMs of clock time).
    bool connectAndRead(qint64 maxMs = 30000) {
        connect();
        return clock.advanceUntil([this] { return imagesRead > 0; }, maxMs);
    }
    SerialStates state() const { return connection.currentSerialState; }

    // The search keeps the port that last answered in the settings file: never the user's
    // (a test that set up its own documents folder keeps it).
    std::optional<TemporaryDocuments> documents;
    ManualScheduler& clock;
    FixtureEvents events;
    Connection connection{events};
    ScreenConnectionScope shown{connection};
    ConsoleCapture console;
    RecordingDialogs* dialogs = nullptr;
    int imagesRead = 0;
    int savesCompleted = 0;
    int refreshes = 0;
    QStringList endings;
};

inline std::shared_ptr<sim::SimulatedDevice> installDevice(int code, sim::SimFaults faults = {},
                                                           int latencyMs = 0) {
    sim::SimulatedDeviceSetup setup;
    setup.code = code;
    setup.faults = faults;
    setup.latencyMs = latencyMs;
    return sim::installSimulatedDevice(setup);
}

// Scheduler times (relative to start) at which the device received frames of a code.
inline QList<qint64> receiveTimes(const sim::SimulatedDevice& device, int code, qint64 startMs) {
    QList<qint64> times;
    for (const auto& entry : device.received()) {
        if (static_cast<quint8>(entry.frame.at(2)) == code) {
            times << entry.atMs - startMs;
        }
    }
    return times;
}
