/*
 * Runs one device connection for the command line. The constructor chooses the real or simulated
 * ports and installs text-based dialogs, then builds the Connection and makes it the shown
 * connection. Events records the connection's milestones and quits the current nested event loop
 * at each one. runUntil spins that loop until a condition holds, the connection ends, a named port
 * is refused, or the device stays silent too long; it turns each of the last three into a
 * CommandFailure. readImage comes first, and writeImage or updateFirmware then work on the device
 * it found.
 */
#include "cli/link_session.h"

#include "cli/cli_command.h"
#include "cli/json_text.h"
#include "core/app_error.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "core/terminal_text.h"
#include "core/user_dialogs.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/libserialport_provider.h"
#include "link/serial_trace.h"
#include "sim/demo_options.h"

#include <QEventLoop>
#include <cstdio>
#include <optional>

namespace {

// The line may quote the device (its serial number): no control character reaches the terminal.
void printProgress(const QString& line) {
    std::fprintf(stderr, "%s\n", terminalText(line).toUtf8().constData());
    // Flushed at once, so each progress line shows up while the operation is still running.
    std::fflush(stderr);
}

// Once a device answered, the link's own time-out ends a stuck operation with its reason; the
// session's watch fires only this much later.
constexpr qint64 backupSlackMs = 2000;

} // namespace

// Progress on standard error; an alert is the failure the session reports.
class LinkSessionDialogs : public UserDialogs {
public:
    // Only the latest message is kept; the title is dropped, and an earlier alert is overwritten.
    void showAlert(const QString&, const QString& message) override { alert = message; }
    bool isLoaderShowing() const override { return loaderOpen; }
    // Reading and writing both report through report(), which prints only when the percent
    // changes.
    void setLoaderProgress(int percent) override { report("reading", percent); }
    void closeLoader() override { loaderOpen = false; }
    bool isSaveDialogShowing() const override { return saveOpen; }
    void setSaveProgress(int percent) override { report("writing", percent); }
    void closeSaveDialog(bool) override { saveOpen = false; }
    // The read is complete: its progress ends at 100 %, whatever the last block showed.
    void readingDone() { report("reading", 100); }

    bool loaderOpen = false;
    bool saveOpen = false;
    QString alert;

private:
    void report(const char* activity, int percent) {
        if (percent != _lastPercent) {
            _lastPercent = percent;
            printProgress(QString("%1 %2%").arg(activity).arg(percent));
        }
    }
    // Starting at -1 means the first percent reported, even 0, is always printed.
    int _lastPercent = -1;
};

// The milestones of the session's connection, after what the device layer does with them.
class LinkSession::Events : public DeviceEvents {
public:
    explicit Events(bool onePort) : _onePort(onePort) {}

    void identified() override {
        DeviceEvents::identified();
        wasIdentified = true;
        // The read time in readImage is measured from this moment.
        identifiedMs = scheduler().nowMs();
        progressed();
    }
    void blockDone() override { progressed(); }
    void imageRead() override {
        imageDone = true;
        // Reading is forced to end at 100 % before the milestone wakes runUntil.
        dialogs->readingDone();
        progressed();
    }
    void saveCompleted() override {
        saved = true;
        progressed();
    }
    void firmwareUpdated() override {
        DeviceEvents::firmwareUpdated();
        firmwareDone = true;
        progressed();
    }
    void loopEnded(const QString& reason) override {
        // An empty reason is replaced, so a session that ends this way never fails with an empty
        // message.
        ended = reason.isEmpty() ? QStringLiteral("the connection ended") : reason;
        progressed();
    }
    // Said once per port: while every port is searched it is a progress line, for the one
    // named port it is the failure.
    void portRefused(const QString& line) override {
        if (_onePort) {
            refused = line;
            progressed();
        } else {
            printProgress(line);
        }
    }

    // Resets the silence clock that runUntil checks and wakes its loop so the condition is tested
    // again.
    void progressed() {
        lastProgressMs = scheduler().nowMs();
        if (loop != nullptr) {
            loop->quit();
        }
    }

    LinkSessionDialogs* dialogs = nullptr;
    bool wasIdentified = false;
    bool imageDone = false;
    bool saved = false;
    bool firmwareDone = false;
    std::optional<QString> ended;
    // A named port (--port) that the system refused for a reason the user must mend: the session
    // fails with it at once.
    std::optional<QString> refused;
    qint64 lastProgressMs = 0;
    qint64 identifiedMs = 0;
    QEventLoop* loop = nullptr;

private:
    bool _onePort;
};

LinkSession::LinkSession(QStringList& arguments) {
    const QString timeout = takeOption(arguments, "--timeout");
    if (!timeout.isEmpty()) {
        bool ok = false;
        _timeoutS = timeout.toDouble(&ok);
        // For example, "2.5" is accepted, while "0", "-1" and "abc" are usage errors.
        if (!ok || _timeoutS <= 0) {
            throw UsageError("--timeout needs a number of seconds");
        }
    }
    // A read, write or update ends by itself within the time-out of the link; the session's own
    // watch below only backs it up.
    const qint64 limitMs = static_cast<qint64>(_timeoutS * 1000);
    const QString tracePath = takeOption(arguments, "--trace");
    if (!tracePath.isEmpty()) {
        try {
            serialTrace::start(tracePath);
        } catch (const AppError& error) {
            throw CommandFailure(error.what());
        }
    }
    std::optional<sim::DemoOptions> demo;
    try {
        // The demo options' std::invalid_argument becomes a usage error, so the program exits with
        // status 2.
        demo = sim::takeDemoOptions(arguments);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    const QString portName = takeOption(arguments, "--port");
    if (demo && !portName.isEmpty()) {
        throw UsageError("--port and --simulate exclude each other");
    }
    if (demo) {
        sim::installDemoDevice(*demo);
    } else {
        // A port that does not exist is a wrong call: said at once, with the ports that do.
        const QString missing = missingPortProblem(portName);
        if (!missing.isEmpty()) {
            throw UsageError(missing.toStdString());
        }
        platform::registerSerialPorts(machineSerialPorts(portName));
    }
    // onePort is true only when --port named a port, which makes a refusal of that port fatal.
    _events = std::make_unique<Events>(!portName.isEmpty());
    auto dialogs = std::make_unique<LinkSessionDialogs>();
    // The session keeps a plain pointer to the dialogs before their ownership passes to
    // installUserDialogs.
    _events->dialogs = dialogs.get();
    installUserDialogs(std::move(dialogs));
    // _events is declared before _connection, so it is destroyed after it and outlives the
    // connection that reports to it.
    _connection = std::make_unique<Connection>(*_events);
    _connection->operationClock.setLimitMs(limitMs);
    // The scope is made last, once the connection is fully set up, so the device layer acts on
    // this connection while the session lives.
    _shown = std::make_unique<ScreenConnectionScope>(*_connection);
}

LinkSession::~LinkSession() {
    // The session disconnects only when the work loop is running and the connection is not already
    // disconnected.
    if (_connection->workLoopRunning() &&
        _connection->currentSerialState != SerialStates::COMSTATE_DISCONNECT) {
        _connection->disconnect();
    }
}

QList<SerialPortInfo> LinkSession::ports() {
    return platform::serialPorts().listPorts();
}

void LinkSession::runUntil(const std::function<bool()>& done, const QString& activity) {
    const qint64 timeoutMs = static_cast<qint64>(_timeoutS * 1000);
    Events& events = *_events;
    // The silence clock starts at the call, so time spent before runUntil does not count.
    events.lastProgressMs = scheduler().nowMs();
    // The 100 ms tick wakes the loop even when no event comes, so the time-out below is checked at
    // least that often.
    const Scheduler::TimerId watch = scheduler().repeating(100, [&events] {
        if (events.loop != nullptr) {
            events.loop->quit();
        }
    });
    QEventLoop loop;
    events.loop = &loop;
    while (!done()) {
        if (events.ended || events.refused) {
            break;
        }
        // With the default 30 s, a device that was never found fails after 30000 ms of silence.
        // Once identified, it fails after 32000 ms, which leaves the link's own time-out time to
        // report its reason first.
        if (scheduler().nowMs() - events.lastProgressMs >
            timeoutMs + (events.wasIdentified ? backupSlackMs : 0)) {
            // The tick and the loop pointer are cleared before throwing, because the tick's lambda
            // captures events by reference and the loop is a local.
            scheduler().cancel(watch);
            events.loop = nullptr;
            if (events.wasIdentified) {
                throw CommandFailure(QString("the device stopped answering while %1 (%2 s)")
                                         .arg(activity)
                                         .arg(_timeoutS)
                                         .toStdString());
            }
            // A port that could not be opened is the cause to name, not the silence.
            const QString openFailure = _connection->lastOpenFailure();
            throw CommandFailure(openFailure.isEmpty()
                                     ? QString("no device answered within %1 s").arg(_timeoutS).toStdString()
                                     : QString("%1 (no device answered within %2 s)")
                                           .arg(openFailure)
                                           .arg(_timeoutS)
                                           .toStdString());
        }
        loop.exec();
    }
    scheduler().cancel(watch);
    events.loop = nullptr;
    // The loop breaks early only when refused or ended is set, so one of them is present here. A
    // refusal comes first, then a pending alert, then the end reason.
    if (!done()) {
        const QString reason = events.refused                    ? *events.refused
                               : events.dialogs->alert.isEmpty() ? *events.ended
                                                                 : events.dialogs->alert;
        throw CommandFailure(reason.toStdString());
    }
}

void LinkSession::readImage() {
    // The loader is marked open before connecting, so progress calls made during the read are
    // printed.
    _connection->connectionActive = true;
    _events->dialogs->loaderOpen = true;
    printProgress("connecting");
    _connection->connect([] {});
    runUntil([this] { return _events->wasIdentified; }, "identifying");
    printProgress("found " + _connection->deviceTypeName + " " + _connection->serialNumber + " on " +
                  _connection->currentPortName);
    // Each runUntil resets the silence clock, so the read has its full time-out after
    // identification.
    runUntil([this] { return _events->imageDone; }, "reading");
    _readMs = scheduler().nowMs() - _events->identifiedMs;
    // The warnings are kept before the caller looks at alert(), so an alert that only listed them
    // is cleared first.
    _readWarnings = keepingWarnings(lastReadKeeping().problems);
}

void LinkSession::writeImage() {
    _events->dialogs->saveOpen = true;
    const qint64 startMs = scheduler().nowMs();
    _connection->saveProgrammingData();
    runUntil([this] { return _events->saved; }, "writing");
    // The keeping problems are taken before the alert check, so an alert that only listed them
    // does not fail the write.
    _writeWarnings = keepingWarnings(lastWriteProblems());
    if (!_events->dialogs->alert.isEmpty()) {
        throw CommandFailure(_events->dialogs->alert.toStdString());
    }
    // The time runs from the call that starts the save, not from the first confirmed block.
    _writeMs = scheduler().nowMs() - startMs;
}

QString LinkSession::alert() const {
    return _events->dialogs->alert;
}

QStringList LinkSession::keepingWarnings(const QStringList& problems) {
    // The window shows these in one alert; here they are warnings, and the alert is no failure.
    if (!problems.isEmpty() && _events->dialogs->alert == problems.join("\n\n")) {
        _events->dialogs->alert.clear();
    }
    QStringList warnings;
    for (const QString& problem : problems) {
        // Newlines are replaced, so each warning stays on one line.
        warnings << QString(problem).replace('\n', ' ');
        printWarning(warnings.last());
    }
    return warnings;
}

void LinkSession::updateFirmware() {
    Connection& connection = *_connection;
    runUntil(
        [&connection] {
            // The update starts only once the connection is connected or waiting for a keep-alive
            // answer.
            return connection.currentSerialState == SerialStates::COMSTATE_CONNECTED ||
                   connection.currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP;
        },
        "reading");
    Events& events = *_events;
    // Every new percent also counts as progress, so runUntil's silence watch does not fire during
    // a long update.
    connection.refreshCallback = [&connection, &events, lastPercent = -1]() mutable {
        const int percent = static_cast<int>(connection.fwProgress * 100);
        if (connection.firmwareUpdateRunning() && percent != lastPercent) {
            lastPercent = percent;
            printProgress(QString("updating %1%").arg(percent));
            events.progressed();
        }
    };
    const qint64 startMs = scheduler().nowMs();
    if (!connection.startFirmwareUpdate()) {
        // A refused start fails with the alert the connection raised.
        throw CommandFailure(events.dialogs->alert.toStdString());
    }
    runUntil([&events] { return events.firmwareDone; }, "updating");
    _firmwareMs = scheduler().nowMs() - startMs;
}

OrderedJsonObject LinkSession::deviceJson() {
    // screenConnection is the session's connection while a session's scope lives; otherwise it is
    // whichever connection is shown, such as an offline one.
    const Connection& connection = screenConnection();
    OrderedJsonObject device;
    device.add("port", connection.currentPortName)
        .add("kind", deviceTypeKey(connection.currentDeviceType))
        .add("size", connection.programDataSize)
        .add("name", connection.deviceTypeName)
        .add("serial", connection.serialNumber)
        .add("version", connection.firmwareVersion)
        .add("code", connection.deviceCode);
    return device;
}
