#pragma once

#include <QStringList>
#include <memory>
#include <optional>

namespace sim {

class SimulatedDevice;
struct SimulatedDeviceSetup;

// The demo mode of both programs: "--simulate KIND[:FILE]" with "--sim-serial TEXT",
// "--sim-latency MS", "--sim-fault FAULTS" and "--sim-firmware FILE" (where the boot loader
// writes what it takes) replaces the machine's ports by one simulated port.
struct DemoOptions {
    int code = 3;
    QString memoryFile;
    QString serialNumber;
    int latencyMs = 0;
    QString faults;
    QString firmwareFile;
};

// Removes the demo options from the arguments. Gives nothing when --simulate is absent (and
// then refuses the --sim-* options). Throws std::invalid_argument naming a bad value.
std::optional<DemoOptions> takeDemoOptions(QStringList& arguments);

// The device the options describe. Throws std::invalid_argument naming a bad fault.
SimulatedDeviceSetup demoDeviceSetup(const DemoOptions& options);
// Registers the simulated port, named demoPortName, with its device as the platform's ports.
std::shared_ptr<SimulatedDevice> installDemoDevice(const DemoOptions& options);

inline const char* const demoPortName = "SIM1";

} // namespace sim
