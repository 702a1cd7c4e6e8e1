#pragma once

#include "core/main_state.h"
#include "core/user_dialogs.h"
#include "link/communication.h"
#include "link/serial_link.h"
#include "link/work_loop.h"
#include "sim/simulated_port.h"
#include "test_support.h"

#include <QStringList>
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

// A manual clock, recording dialogs and the console; connect() presses the connect button.
class LinkFixture {
public:
    LinkFixture() : clock(installManualScheduler()) {
        if (qEnvironmentVariableIsEmpty("VEXO_DOCUMENTS_DIR")) {
            documents.emplace();
        }
        auto recording = std::make_unique<RecordingDialogs>();
        dialogs = recording.get();
        installUserDialogs(std::move(recording));
        linkEvents::imageRead = [this] { ++imagesRead; };
        linkEvents::saveCompleted = [this] { ++savesCompleted; };
        linkEvents::loopEnded = [this](const QString& reason) { endings << reason; };
    }
    ~LinkFixture() {
        linkEvents::imageRead = nullptr;
        linkEvents::saveCompleted = nullptr;
        linkEvents::loopEnded = nullptr;
    }

    void connect() {
        mainModule::connectionActive = true;
        dialogs->loaderOpen = true;
        communication::connect([this] { ++refreshes; });
    }
    // Connects and runs until the image is read (at most maxMs of clock time).
    bool connectAndRead(qint64 maxMs = 30000) {
        connect();
        return clock.advanceUntil([this] { return imagesRead > 0; }, maxMs);
    }
    SerialStates state() const { return communication::_currentSerialState; }

    // The search keeps the port that last answered in the settings file: never the user's
    // (a test that set up its own documents folder keeps it).
    std::optional<TemporaryDocuments> documents;
    ManualScheduler& clock;
    ConsoleCapture console;
    RecordingDialogs* dialogs = nullptr;
    int imagesRead = 0;
    int savesCompleted = 0;
    int refreshes = 0;
    QStringList endings;
};

inline std::shared_ptr<sim::SimulatedDevice> installDevice(int code, sim::SimFaults faults = {}, int latencyMs = 0) {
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
