/*
 * Builds the serve command: a simulated device behind a pseudo-terminal, kept running by the Qt
 * event loop.
 */
#include "cli/commands.h"

#include "sim/demo_options.h"
#include "sim/pty_device.h"
#include "sim/simulated_device.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <stdexcept>
#include <unistd.h>

// Serves a simulated device on a pseudo-terminal until standard input ends or the device goes
// away (an unplug fault). The first line of output is the port's name.
int runServeCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    // removeAll returns how many copies it removed, so --pty counts wherever it appears, even if
    // repeated.
    const bool pty = rest.removeAll("--pty") > 0;
    std::optional<sim::DemoOptions> demo;
    try {
        demo = sim::takeDemoOptions(rest);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    // Anything still in rest after the option calls is refused, as is a missing --pty or
    // --simulate.
    if (!pty || !demo || !rest.isEmpty()) {
        throw UsageError("serve needs --pty and --simulate KIND[:FILE]");
    }
    std::unique_ptr<sim::PtyDevice> served;
    try {
        // Any exception while building the device is reported as a CommandFailure.
        served = std::make_unique<sim::PtyDevice>(
            std::make_shared<sim::SimulatedDevice>(sim::demoDeviceSetup(*demo)));
    } catch (const std::exception& error) {
        throw CommandFailure(error.what());
    }
    // Whether the device closes or input ends, the loop exits with status 0.
    served->setClosedHandler([] { QCoreApplication::exit(0); });
    standardOutput() << served->slaveName() << '\n';
    standardOutput().flush();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        // read returns 0 at end of input and -1 on error; either stops the notifier and ends the
        // loop. Anything read is discarded.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });
    return QCoreApplication::exec();
}
