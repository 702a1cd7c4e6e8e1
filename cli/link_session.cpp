#include "cli/link_session.h"

#include "cli/cli_command.h"
#include "cli/json_text.h"
#include "core/app_error.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "core/scheduler.h"
#include "core/terminal_text.h"
#include "core/text_controller.h"
#include "device/programming.h"
#include "core/user_dialogs.h"
#include "link/communication.h"
#include "link/firmware_states.h"
#include "link/libserialport_provider.h"
#include "link/operation_clock.h"
#include "link/port_search.h"
#include "link/serial_link.h"
#include "link/serial_trace.h"
#include "link/work_loop.h"
#include "sim/demo_options.h"

#include <QEventLoop>
#include <cstdio>
#include <optional>

namespace {

// The line may quote the device (its serial number): no control character reaches the terminal.
void printProgress(const QString& line) {
    std::fprintf(stderr, "%s\n", terminalText(line).toUtf8().constData());
    std::fflush(stderr);
}

// Progress on standard error; an alert is the failure the session reports.
class CliDialogs : public UserDialogs {
public:
    void showAlert(const QString&, const QString& message) override { alert = message; }
    bool isLoaderShowing() const override { return loaderOpen; }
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
    int _lastPercent = -1;
};

CliDialogs* _dialogs = nullptr;
bool _identified = false;
bool _imageRead = false;
bool _saved = false;
bool _firmwareDone = false;
std::optional<QString> _ended;
// A named port (--port) that the system refused for a reason the user must mend: the session
// fails with it at once.
std::optional<QString> _refused;
qint64 _lastProgressMs = 0;
qint64 _identifiedMs = 0;
QEventLoop* _loop = nullptr;
// Once a device answered, the link's own time-out ends a stuck operation with its reason; the
// session's watch fires only this much later.
constexpr qint64 backupSlackMs = 2000;

void progressed() {
    _lastProgressMs = scheduler().nowMs();
    if (_loop != nullptr) {
        _loop->quit();
    }
}

} // namespace

LinkSession::LinkSession(QStringList& arguments) {
    const QString timeout = takeOption(arguments, "--timeout");
    if (!timeout.isEmpty()) {
        bool ok = false;
        _timeoutS = timeout.toDouble(&ok);
        if (!ok || _timeoutS <= 0) {
            throw UsageError("--timeout needs a number of seconds");
        }
    }
    // A read, write or update ends by itself within the time-out of the link; the session's own
    // watch below only backs it up.
    operationClock::setLimitMs(static_cast<qint64>(_timeoutS * 1000));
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
    // Said once per port: while every port is searched it is a progress line, for the one
    // named port it is the failure.
    const bool onePort = !portName.isEmpty();
    portSearch::refusalReported() = [onePort](const QString& line) {
        if (onePort) {
            _refused = line;
            progressed();
        } else {
            printProgress(line);
        }
    };
    auto dialogs = std::make_unique<CliDialogs>();
    _dialogs = dialogs.get();
    installUserDialogs(std::move(dialogs));
    linkEvents::identified = [] {
        _identified = true;
        _identifiedMs = scheduler().nowMs();
        progressed();
    };
    linkEvents::blockDone = progressed;
    linkEvents::imageRead = [] {
        _imageRead = true;
        _dialogs->readingDone();
        progressed();
    };
    linkEvents::saveCompleted = [] {
        _saved = true;
        progressed();
    };
    linkEvents::firmwareFinished = [] {
        _firmwareDone = true;
        progressed();
    };
    linkEvents::loopEnded = [](const QString& reason) {
        _ended = reason.isEmpty() ? QStringLiteral("the connection ended") : reason;
        progressed();
    };
}

LinkSession::~LinkSession() {
    if (communication::workLoopRunning() &&
        communication::_currentSerialState != SerialStates::COMSTATE_DISCONNECT) {
        communication::disconnect();
    }
    linkEvents::identified = nullptr;
    linkEvents::blockDone = nullptr;
    linkEvents::imageRead = nullptr;
    linkEvents::saveCompleted = nullptr;
    linkEvents::firmwareFinished = nullptr;
    linkEvents::loopEnded = nullptr;
    portSearch::refusalReported() = nullptr;
}

QList<SerialPortInfo> LinkSession::ports() { return platform::serialPorts().listPorts(); }

void LinkSession::runUntil(const std::function<bool()>& done, const QString& activity) {
    const qint64 timeoutMs = static_cast<qint64>(_timeoutS * 1000);
    _lastProgressMs = scheduler().nowMs();
    const Scheduler::TimerId watch = scheduler().repeating(100, [] {
        if (_loop != nullptr) {
            _loop->quit();
        }
    });
    QEventLoop loop;
    _loop = &loop;
    while (!done()) {
        if (_ended || _refused) {
            break;
        }
        if (scheduler().nowMs() - _lastProgressMs > timeoutMs + (_identified ? backupSlackMs : 0)) {
            scheduler().cancel(watch);
            _loop = nullptr;
            if (_identified) {
                throw CommandFailure(
                    QString("the device stopped answering while %1 (%2 s)").arg(activity).arg(_timeoutS).toStdString());
            }
            // A port that could not be opened is the cause to name, not the silence.
            const QString openFailure = communication::lastOpenFailure();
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
    _loop = nullptr;
    if (!done()) {
        const QString reason = _refused ? *_refused : _dialogs->alert.isEmpty() ? *_ended : _dialogs->alert;
        throw CommandFailure(reason.toStdString());
    }
}

void LinkSession::readImage() {
    mainModule::connectionActive = true;
    _dialogs->loaderOpen = true;
    printProgress("connecting");
    communication::connect([] {});
    runUntil([] { return _identified; }, "identifying");
    printProgress("found " + communication::deviceTypeName + " " + communication::serialNumber + " on " +
                  communication::currentPortName);
    runUntil([] { return _imageRead; }, "reading");
    _readMs = scheduler().nowMs() - _identifiedMs;
    _readWarnings = keepingWarnings(lastReadKeeping().problems);
}

void LinkSession::writeImage() {
    _dialogs->saveOpen = true;
    const qint64 startMs = scheduler().nowMs();
    communication::saveProgrammingData();
    runUntil([] { return _saved; }, "writing");
    _writeWarnings = keepingWarnings(lastWriteProblems());
    if (!_dialogs->alert.isEmpty()) {
        throw CommandFailure(_dialogs->alert.toStdString());
    }
    _writeMs = scheduler().nowMs() - startMs;
}

QString LinkSession::alert() const { return _dialogs->alert; }

QStringList LinkSession::keepingWarnings(const QStringList& problems) {
    // The window shows these in one alert; here they are warnings, and the alert is no failure.
    if (!problems.isEmpty() && _dialogs->alert == problems.join("\n\n")) {
        _dialogs->alert.clear();
    }
    QStringList warnings;
    for (const QString& problem : problems) {
        warnings << QString(problem).replace('\n', ' ');
        printWarning(warnings.last());
    }
    return warnings;
}

void LinkSession::updateFirmware() {
    runUntil(
        [] {
            return communication::_currentSerialState == SerialStates::COMSTATE_CONNECTED ||
                   communication::_currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP;
        },
        "reading");
    communication::refreshCallback = [lastPercent = -1]() mutable {
        const int percent = static_cast<int>(communication::fwProgress * 100);
        if (communication::firmwareUpdateRunning() && percent != lastPercent) {
            lastPercent = percent;
            printProgress(QString("updating %1%").arg(percent));
            progressed();
        }
    };
    const qint64 startMs = scheduler().nowMs();
    if (!communication::startFirmwareUpdate()) {
        throw CommandFailure(_dialogs->alert.toStdString());
    }
    runUntil([] { return _firmwareDone; }, "updating");
    _firmwareMs = scheduler().nowMs() - startMs;
}

OrderedJsonObject LinkSession::deviceJson() {
    using namespace communication;
    OrderedJsonObject device;
    device.add("port", currentPortName)
        .add("kind", deviceTypeKey(currentDeviceType))
        .add("size", programDataSize)
        .add("name", deviceTypeName)
        .add("serial", serialNumber)
        .add("version", mainModule::softVersionController.text())
        .add("code", deviceCode);
    return device;
}
