/*
 * Turns the demo command-line options into a DemoOptions value, and from that into a simulated
 * device installed as the platform's port. takeDemoOptions pulls every recognised option out of
 * the argument list before it checks any of them, then validates each value and throws
 * std::invalid_argument on the first bad one. demoDeviceSetup copies the options into a
 * SimulatedDeviceSetup and parses the fault text a second time. installDemoDevice hands that setup
 * to installSimulatedDevice under demoPortName.
 */
#include "sim/demo_options.h"

#include "sim/default_images.h"
#include "sim/simulated_port.h"

#include <stdexcept>

namespace sim {

namespace {

// Removes "NAME VALUE" and gives VALUE; nothing when NAME is absent.
std::optional<QString> takeValue(QStringList& arguments, const QString& name) {
    // Only the first occurrence of the name is taken, so a repeated option leaves its later copy
    // in the list.
    const qsizetype index = arguments.indexOf(name);
    if (index < 0) {
        return std::nullopt;
    }
    // A name in the last position has no value: for ["--simulate"], index is 0 and size is 1, so
    // this throws rather than reading past the end.
    if (index + 1 >= arguments.size()) {
        throw std::invalid_argument((name + " needs a value").toStdString());
    }
    const QString value = arguments.at(index + 1);
    // Removes both the name and its value, so the arguments after them shift down two places.
    arguments.remove(index, 2);
    return value;
}

} // namespace

std::optional<DemoOptions> takeDemoOptions(QStringList& arguments) {
    // All six options are taken before any check, so even when a check below throws, every
    // recognised option has already left the arguments.
    const std::optional<QString> simulate = takeValue(arguments, "--simulate");
    const std::optional<QString> serial = takeValue(arguments, "--sim-serial");
    const std::optional<QString> latency = takeValue(arguments, "--sim-latency");
    const std::optional<QString> faults = takeValue(arguments, "--sim-fault");
    const std::optional<QString> firmwareFile = takeValue(arguments, "--sim-firmware");
    const std::optional<QString> learnId = takeValue(arguments, "--sim-learn-id");
    if (!simulate) {
        if (serial || latency || faults || firmwareFile || learnId) {
            throw std::invalid_argument("the --sim-* options need --simulate KIND");
        }
        return std::nullopt;
    }
    DemoOptions options;
    // KIND:FILE splits at the first colon: "pager:mem.bin" gives the kind "pager" and the memory
    // file "mem.bin". Without a colon the memory file stays empty.
    const qsizetype colon = simulate->indexOf(':');
    options.code = codeForKind(colon < 0 ? *simulate : simulate->left(colon));
    options.memoryFile = colon < 0 ? QString() : simulate->mid(colon + 1);
    options.serialNumber = serial.value_or(QString());
    if (latency) {
        bool ok = false;
        // toInt fails on text that is not a number, and negative values are refused below, so
        // "fast" and "-5" both throw.
        options.latencyMs = latency->toInt(&ok);
        if (!ok || options.latencyMs < 0) {
            throw std::invalid_argument(("--sim-latency needs milliseconds, not " + *latency).toStdString());
        }
    }
    if (learnId) {
        bool ok = false;
        // Parsed as hexadecimal: "1A2B" gives 0x1A2B. Zero and anything above 0xFFFFFF are
        // refused.
        const uint id = learnId->toUInt(&ok, 16);
        if (!ok || id == 0 || id > 0xFFFFFF) {
            throw std::invalid_argument(
                ("--sim-learn-id needs a wireless ID of 1 to 6 hexadecimal digits, not " + *learnId)
                    .toStdString());
        }
        options.learnWirelessId = id;
    }
    options.faults = faults.value_or(QString());
    options.firmwareFile = firmwareFile.value_or(QString());
    parseFaults(options.faults); // refuses bad faults now, not when the device is made
    return options;
}

SimulatedDeviceSetup demoDeviceSetup(const DemoOptions& options) {
    SimulatedDeviceSetup setup;
    setup.code = options.code;
    setup.memoryFile = options.memoryFile;
    setup.serialNumber = options.serialNumber;
    setup.latencyMs = options.latencyMs;
    setup.firmwareFile = options.firmwareFile;
    // Parsing happens again here, so a setup built from options that did not come through
    // takeDemoOptions still throws on a bad fault text.
    setup.faults = parseFaults(options.faults);
    setup.learnWirelessId = options.learnWirelessId;
    return setup;
}

std::shared_ptr<SimulatedDevice> installDemoDevice(const DemoOptions& options) {
    return installSimulatedDevice(demoDeviceSetup(options), demoPortName);
}

} // namespace sim
