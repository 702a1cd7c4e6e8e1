#include "link/frames.h"
#include "sim/default_images.h"
#include "sim/demo_options.h"
#include "sim/simulated_port.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace sim;

namespace {

// Opens the device's port and collects what it sends.
struct Wire {
    explicit Wire(const std::shared_ptr<SimulatedDevice>& device)
        : port(std::make_shared<SimulatedSerialPort>("SIM1", device, true)) {
        port->open();
        port->configure({});
        port->startReading([this](const QByteArray& chunk) { received += chunk; }, [](const QString&) {});
    }
    std::shared_ptr<SimulatedSerialPort> port;
    QByteArray received;
};

} // namespace

TEST(SimulatedDevice, AnswersTakeTheirWireTimePlusLatency) {
    ManualScheduler& clock = installManualScheduler();
    SimulatedDeviceSetup setup;
    setup.latencyMs = 16;
    auto device = std::make_shared<SimulatedDevice>(setup);
    Wire wire(device);
    wire.port->write(frames::getDataCommand(1));
    // 6 bytes out (1.6 ms), 16 ms latency, 70 bytes back (18.2 ms): complete at 35.8 ms.
    clock.advance(35);
    EXPECT_TRUE(wire.received.isEmpty());
    clock.advance(1);
    ASSERT_EQ(wire.received.size(), 70);
    EXPECT_EQ(wire.received.mid(4, 64), device->image().mid(64, 64));
}

TEST(SimulatedDevice, IdentifiesItselfAndStoresWrittenBlocksInItsMemoryFile) {
    ManualScheduler& clock = installManualScheduler();
    QTemporaryDir folder;
    SimulatedDeviceSetup setup;
    setup.code = 7;
    setup.memoryFile = folder.filePath("pager.bin");
    auto device = std::make_shared<SimulatedDevice>(setup);
    EXPECT_EQ(readFileBytes(setup.memoryFile), device->image()) << "created with the default contents";

    Wire wire(device);
    wire.port->write(frames::initCommand(clock.now()));
    clock.advance(100);
    ASSERT_GE(wire.received.size(), 26);
    EXPECT_EQ(wire.received.mid(3, 11), "PN16B600124");
    EXPECT_EQ(wire.received.mid(16, 8), "V4.02.05");
    EXPECT_EQ(wire.received.at(24), 7);

    QByteArray changed = device->image();
    changed.replace(128, 64, QByteArray(64, 'x'));
    wire.port->write(frames::setDataCommand(2, changed));
    clock.advance(100);
    EXPECT_TRUE(wire.received.endsWith(frames::buildFrame(frames::CMD_SET_DATA_RESP, {})));
    EXPECT_EQ(readFileBytes(setup.memoryFile), changed);
    EXPECT_EQ(std::make_shared<SimulatedDevice>(setup)->image(), changed) << "read back at the next start";
}

TEST(SimulatedDevice, LearnReportsUseTheByteOrderOfTheKind) {
    ManualScheduler& clock = installManualScheduler();
    struct Case {
        int code;
        const char* idBytes;
    };
    for (const Case& c : {Case{3, "563412"}, Case{5, "123456"}}) {
        SimulatedDeviceSetup setup;
        setup.code = c.code;
        auto device = std::make_shared<SimulatedDevice>(setup);
        Wire wire(device);
        device->injectLearnReport(9, 0x123456, 0x12, 100);
        clock.advance(200);
        wire.port->write(frames::shortCommand(frames::CMD_ALIVE));
        clock.advance(50);
        ASSERT_EQ(wire.received.size(), 10) << c.code;
        EXPECT_EQ(wire.received.mid(2, 6).toHex(), "6909" + QByteArray(c.idBytes) + "12") << c.code;
    }
}

TEST(SimulatedDevice, DefaultImagesHoldPlausibleContents) {
    const DeviceDefaults receiver = defaultsForCode(3);
    EXPECT_EQ(receiver.image.size(), 780);
    EXPECT_TRUE(receiver.image.left(20).startsWith("Room 12 bed"));
    EXPECT_EQ(receiver.image.mid(631, 16), "Care home east  ");
    const DeviceDefaults pager = defaultsForCode(7);
    EXPECT_EQ(pager.image.size(), 12287);
    EXPECT_EQ(pager.serialNumber.mid(2, 2), "16") << "the transmitter count of a pager";
    const int entries = (static_cast<unsigned char>(pager.image[4222]) << 8) | static_cast<unsigned char>(pager.image[4223]);
    QSet<int> codes;
    bool alarm = false, restore = false, lowBattery = false;
    for (int k = 0; k < entries; ++k) {
        const int flags = static_cast<unsigned char>(pager.image[4224 + 8 * k + 7]);
        codes.insert(flags & 0x3F);
        (flags & 0x80 ? alarm : restore) = true;
        lowBattery |= (flags & 0x40) != 0;
    }
    EXPECT_EQ(codes.size(), 15) << "every event code 0..14";
    EXPECT_TRUE(alarm && restore && lowBattery);
    EXPECT_EQ(defaultsForCode(10).image.mid(631, 16), "Repeater floor 2");
}

TEST(SimulatedDevice, DemoOptionsAreTakenOrRefused) {
    QStringList arguments{"--simulate", "pager-next:/tmp/x.bin", "--sim-latency", "16", "--sim-fault",
                          "drop:5,corrupt:9", "--port", "keep"};
    const std::optional<DemoOptions> options = takeDemoOptions(arguments);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->code, 7);
    EXPECT_EQ(options->memoryFile, "/tmp/x.bin");
    EXPECT_EQ(options->latencyMs, 16);
    EXPECT_EQ(arguments, (QStringList{"--port", "keep"}));

    const QStringList refused[] = {
        {"--simulate", "toaster"}, {"--simulate", "3", "--sim-fault", "melt"},
        {"--simulate", "3", "--sim-latency", "-1"}, {"--sim-serial", "X"}, {"--simulate"},
    };
    for (QStringList bad : refused) {
        EXPECT_THROW(takeDemoOptions(bad), std::invalid_argument) << bad.join(' ').toStdString();
    }
    QStringList none{"--port", "/dev/ttyUSB0"};
    EXPECT_FALSE(takeDemoOptions(none));
}
