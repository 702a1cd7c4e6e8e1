// vexo_tools: creates the application and its window, registers the platform services and
// starts the application library. Closing the window ends the program with status 0.
#include "build_settings.h"
#include "core/error_guard.h"
#include "core/file_io.h"
#include "core/platform_services.h"
#include "core/user_dialogs.h"
#include "link/libserialport_provider.h"
#include "link/serial_trace.h"
#include "sim/demo_options.h"
#include "startup_probe.h"
#include "ui/app_entry.h"
#include "ui/desktop_services.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const usage =
    "usage: vexo_tools [OPTIONS]\n"
    "\n"
    "Configures wireless alarm receivers, repeaters and pagers over a serial port.\n"
    "\n"
    "Options:\n"
    "  --port NAME             scan only this port (a device name, or tcp:HOST:PORT)\n"
    "  --trace FILE            write every frame on the serial line into FILE\n"
    "  --simulate KIND[:FILE]  demo mode: a simulated device (receiver, receiver-next,\n"
    "                          receiver-next-2, repeater, repeater-next, pager, pager-next);\n"
    "                          FILE keeps its memory\n"
    "  --sim-serial TEXT       the simulated device's serial number\n"
    "  --sim-latency MS        the simulated device's answer delay\n"
    "  --sim-fault FAULTS      faults of the simulated device (silent, drop:N, corrupt:N, ...)\n"
    "  --sim-firmware FILE     the simulated boot loader keeps the firmware it takes in FILE\n"
    "  --sim-learn-id HEX      the wireless ID the simulated device reports at every learn\n"
    "  --help                  print this text and exit\n"
    "  --version               print the version and exit\n";

// "--help" or "--version" answer on standard output without opening the window; true then.
bool answeredInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("vexo_tools %s\n", buildSettings::programVersion);
            return true;
        }
    }
    return false;
}

// "--port NAME" scans only that port; "--simulate KIND[:FILE]" (with --sim-*) replaces the
// ports by one simulated device. Gives what the user must be told when the named port does not
// exist (the window says it at once, with the ports that do), else an empty text.
QString registerSerialPorts(QStringList arguments) {
    const std::optional<sim::DemoOptions> demo = sim::takeDemoOptions(arguments);
    const qsizetype portOption = arguments.indexOf("--port");
    const QString portName = portOption >= 0 ? arguments.value(portOption + 1) : QString();
    if (portOption >= 0 && portName.isEmpty()) {
        throw std::invalid_argument("--port needs a port name");
    }
    if (demo) {
        sim::installDemoDevice(*demo);
        return {};
    }
    platform::registerSerialPorts(machineSerialPorts(portName));
    return missingPortProblem(portName);
}

// "--trace FILE" writes the serial trace into FILE.
void startTrace(const QStringList& arguments) {
    const qsizetype option = arguments.indexOf("--trace");
    if (option < 0) {
        return;
    }
    const QString path = arguments.value(option + 1);
    if (path.isEmpty()) {
        throw std::invalid_argument("--trace needs a file name");
    }
    serialTrace::start(path);
}

} // namespace

int main(int argc, char** argv) {
    startupProbe::markStart();
    if (answeredInformation(argc, argv)) {
        return 0;
    }
    letWritesFailPastFileSizeLimit();
    GuardedApplication<QApplication> application(argc, argv);
    QApplication::setApplicationName("Vexo Tools");
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.png")));

    platform::registerFileChooser(std::make_unique<DesktopFileChooser>());
    platform::registerFolderPicker(std::make_unique<DesktopFolderPicker>());
    QString missingPort;
    try {
        missingPort = registerSerialPorts(QApplication::arguments().mid(1));
        startTrace(QApplication::arguments().mid(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexo_tools: %s\n", error.what());
        return 2;
    }
    platform::registerDocumentsFolder(std::make_unique<platform::StandardDocumentsFolder>());
    platform::registerPrintOutput(std::make_unique<DesktopPrintOutput>());
    platform::registerWebOpener(std::make_unique<DesktopWebOpener>());

    startupProbe::watch(startApp());
    if (!missingPort.isEmpty()) {
        userDialogs().showAlert(QApplication::applicationName(), missingPort);
    }
    application.exec();
    return 0;
}
