/*
 * Drives a simulated device through a simulated serial port on a hand-stepped clock, checking its
 * answer timing, identity, memory file and learn reports. It also checks the default images, the
 * demo command-line options, the device's own framing and checksum, and that demo transmitters
 * agree with logbook events. Each test that builds a device first installs the manual scheduler,
 * so bytes arrive only when the test advances the clock. It then wraps the device in a Wire, which
 * opens the port and collects every chunk read.
 */
#include "image/logbook.h"
#include "image/pager_codec.h"
#include "image/receiver_codec.h"
#include "link/frames.h"
#include "sim/default_images.h"
#include "sim/demo_options.h"
#include "sim/device_frames.h"
#include "sim/simulated_port.h"
#include "test_support.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sim;

namespace {

// Opens the device's port and collects what it sends.
struct Wire {
    // The port is opened, configured with defaults and only then set reading, in that order. Read
    // errors are ignored, so a test sees failures only as bytes missing from received.
    explicit Wire(const std::shared_ptr<SimulatedDevice>& device)
        : port(std::make_shared<SimulatedSerialPort>("SIM1", device, true)) {
        port->open();
        port->configure({});
        // The callback captures this, so chunks land in this object's received and never in a
        // copy's.
        port->startReading([this](const QByteArray& chunk) { received += chunk; }, [](const QString&) {});
    }
    std::shared_ptr<SimulatedSerialPort> port;
    QByteArray received;
};

} // namespace

TEST(SimulatedDevice, AnswersTakeTheirWireTimePlusLatency) {
    // From here time moves only through clock.advance, so the exact millisecond an answer
    // completes can be tested.
    ManualScheduler& clock = installManualScheduler();
    SimulatedDeviceSetup setup;
    setup.latencyMs = 16;
    auto device = std::make_shared<SimulatedDevice>(setup);
    Wire wire(device);
    wire.port->write(frames::getDataCommand(1));
    // 6 bytes out (1.6 ms), 16 ms latency, 70 bytes back (18.2 ms): complete at 35.8 ms.
    clock.advance(35);
    // At 35 ms the reply would finish at 35.8 ms, so nothing has arrived yet; the next millisecond
    // crosses that point.
    EXPECT_TRUE(wire.received.isEmpty());
    clock.advance(1);
    ASSERT_EQ(wire.received.size(), 70);
    // Block 1 is image bytes 64..127, so block n starts at 64 × n. The reply carries it at offsets
    // 4..67, with 4 bytes before it and 2 after, making 70.
    EXPECT_EQ(wire.received.mid(4, 64), device->image().mid(64, 64));
}

TEST(SimulatedDevice, IdentifiesItselfAndStoresWrittenBlocksInItsMemoryFile) {
    ManualScheduler& clock = installManualScheduler();
    QTemporaryDir folder;
    SimulatedDeviceSetup setup;
    setup.code = 7;
    setup.memoryFile = folder.filePath("pager.bin");
    auto device = std::make_shared<SimulatedDevice>(setup);
    // Building the device alone writes the memory file, before any port is opened.
    EXPECT_EQ(readFileBytes(setup.memoryFile), device->image()) << "created with the default contents";

    Wire wire(device);
    wire.port->write(frames::initCommand(clock.now()));
    clock.advance(100);
    // At least 26 bytes are required so that offset 24, the device code, is readable.
    ASSERT_GE(wire.received.size(), 26);
    EXPECT_EQ(wire.received.mid(3, 11), "PN16B600124");
    EXPECT_EQ(wire.received.mid(16, 8), "V4.02.05");
    EXPECT_EQ(wire.received.at(24), 7);

    QByteArray changed = device->image();
    // Bytes 128..191 are block 2 (128 / 64), matching the block number sent in the next command.
    changed.replace(128, 64, QByteArray(64, 'x'));
    wire.port->write(frames::setDataCommand(2, changed));
    clock.advance(100);
    EXPECT_TRUE(wire.received.endsWith(frames::buildFrame(frames::CMD_SET_DATA_RESP, {})));
    EXPECT_EQ(readFileBytes(setup.memoryFile), changed);
    // A second device built from the same setup starts from the file, not from the defaults.
    EXPECT_EQ(std::make_shared<SimulatedDevice>(setup)->image(), changed) << "read back at the next start";
}

TEST(SimulatedDevice, LearnReportsUseTheByteOrderOfTheKind) {
    ManualScheduler& clock = installManualScheduler();
    struct Case {
        int code;
        const char* idBytes;
    };
    // Identifier 0x123456 comes out byte-reversed for code 3 and unchanged for code 5.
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
        // Bytes 2..7 hold one fixed byte, then the 9 passed in, then the identifier in the kind's
        // order, then the 0x12 passed in.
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
    // The logbook's entry count is big-endian at 4222..4223, and the 8-byte entries follow from
    // 4224.
    const int entries =
        (static_cast<unsigned char>(pager.image[4222]) << 8) | static_cast<unsigned char>(pager.image[4223]);
    QSet<int> codes;
    bool alarm = false, restore = false, lowBattery = false;
    for (int k = 0; k < entries; ++k) {
        // Byte 7 of an entry packs the event code in its low six bits, alarm (set) or restore
        // (clear) in 0x80, and low battery in 0x40. For example, 0xC3 is code 3, an alarm, with a
        // low battery.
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
    QStringList arguments{"--simulate",  "pager-next:/tmp/x.bin", "--sim-latency", "16",
                          "--sim-fault", "drop:5,corrupt:9",      "--port",        "keep"};
    // Recognized options are removed from the list and unknown ones are left, as the check on
    // arguments shows; "pager-next:" splits into the kind (code 7) and the memory file path.
    const std::optional<DemoOptions> options = takeDemoOptions(arguments);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->code, 7);
    EXPECT_EQ(options->memoryFile, "/tmp/x.bin");
    EXPECT_EQ(options->latencyMs, 16);
    EXPECT_EQ(arguments, (QStringList{"--port", "keep"}));
    EXPECT_FALSE(options->learnWirelessId) << "learns report the sequence";
    QStringList forced{"--simulate", "receiver", "--sim-learn-id", "ab12"};
    // The learn identifier is read as hex, so "ab12" gives 0xAB12.
    EXPECT_EQ(takeDemoOptions(forced)->learnWirelessId, 0xAB12u);

    const QStringList refused[] = {
        {"--simulate", "3", "--sim-learn-id", "xyz"},
        {"--simulate", "3", "--sim-learn-id", "0"},
        {"--simulate", "3", "--sim-learn-id", "1000000"},
        {"--sim-learn-id", "12"},
        {"--simulate", "toaster"},
        {"--simulate", "3", "--sim-fault", "melt"},
        {"--simulate", "3", "--sim-latency", "-1"},
        {"--sim-serial", "X"},
        {"--simulate"},
    };
    // Each list is copied because takeDemoOptions edits the list it is given and refused is const.
    // The refused inputs include non-hex, zero and seven-digit learn identifiers, simulator
    // options without --simulate, and --simulate with no kind.
    for (QStringList bad : refused) {
        EXPECT_THROW(takeDemoOptions(bad), std::invalid_argument) << bad.join(' ').toStdString();
    }
    QStringList none{"--port", "/dev/ttyUSB0"};
    // With no simulator option at all, the answer is empty rather than an error.
    EXPECT_FALSE(takeDemoOptions(none));
}

// The device's own frame code, against known answers and against the program's frames.
TEST(SimulatedDevice, ItsOwnFramesAndCrcAgreeWithTheLinkLayout) {
    using namespace sim::deviceFrames;
    EXPECT_EQ(frame(readBlockRequest, QByteArray(1, '\x05')).toHex(), "020252055b03");
    EXPECT_EQ(frame(aliveAnswer, {}).toHex(), "0201616403");
    // The two sum rules give frames that differ only in the byte before the last.
    EXPECT_EQ(frame(aliveAnswer, {}, SumRule::withoutStx).toHex(), "0201616203");
    EXPECT_EQ(crc16("123456789"), 0x31C3);
    // An empty input gives 0, beside the fixed known answer for "123456789".
    EXPECT_EQ(crc16(QByteArray()), 0);
    EXPECT_TRUE(intact(frames::getDataCommand(200)));
    // The first five bytes pass on their own, so intact judges only those bytes.
    EXPECT_TRUE(intact(frames::shortCommand(frames::CMD_ALIVE).left(5)));
    QByteArray flipped = frames::getDataCommand(3);
    // Changing one byte in the middle must make the check fail.
    flipped[3] = 4;
    EXPECT_FALSE(intact(flipped));
    EXPECT_EQ(codeOf(frames::learnCommand(9)), learnRequest);
}

// A demonstration makes sense: each transmitter's type fits its name, and the pager's logbook
// gives every transmitter event the type of the transmitter it names.
TEST(SimulatedDevice, DemoTransmittersAndLogbookEventsAgree) {
    const struct {
        int slot; // from 0
        const char* name;
        int type; // of the choice list: 0 pendant, 1 wrist, 2 man-down, 3 pull cord, 4 call button,
                  // 5 door contact, 6 motion, 7 smoke, 8 water, 14 bed/chair sensor
    } pagerExpected[] = {{0, "Room 3 call", 0},   {1, "Room 5 call", 4},   {2, "Kitchen smoke", 7},
                         {3, "Front door", 5},    {4, "Laundry water", 8}, {5, "Lift pull cord", 3},
                         {11, "Room 7 wrist", 1}, {12, "Night porter", 2}, {13, "Corridor motion", 6},
                         {14, "Room 9 bed", 14}};
    for (const char* kind : {"pager", "pager-next"}) {
        const QByteArray image = defaultsForCode(codeForKind(kind)).image;
        // The pager image is read as 16 transmitter slots. Both pager kinds must hold the same
        // names and types.
        const TransmitterList transmitters = pagerTransmitters(image, 16);
        for (const auto& [slot, name, type] : pagerExpected) {
            EXPECT_EQ(transmitters[static_cast<size_t>(slot)].name.trimmed(), name) << kind;
            EXPECT_EQ(transmitters[static_cast<size_t>(slot)].type, type) << kind << " " << name;
        }
        const RawLogbook logbook = rawLogbook(image);
        QSet<int> named;
        for (const LogbookEntry& entry : logbook.entries) {
            // Byte 7's low six bits are the event code and byte 6 is the transmitter number.
            const int code = static_cast<quint8>(entry.raw[7]) & 0x3F;
            const int number = static_cast<quint8>(entry.raw[6]);
            // Only codes 0..8 and 14 are transmitter events, the same values as the type list
            // above; other codes belong to the pager itself.
            if (code <= 8 || code == 14) { // a transmitter's event: its code is the transmitter's type
                named << number;
                ASSERT_LT(number, 16);
                EXPECT_EQ(transmitters[static_cast<size_t>(number)].type, code)
                    << kind << " entry " << entry.position << " names "
                    << transmitters[number].name.toStdString();
            }
        }
        // Ten distinct numbers are the ten slots listed in pagerExpected.
        EXPECT_EQ(named.size(), 10) << "every transmitter has events";
    }
    const struct {
        const char* name;
        int type;
    } receiverExpected[] = {{"Room 12 bed", 0},
                            {"Room 14 pull cord", 3},
                            {"Night nurse", 2},
                            {"Entrance door", 5},
                            {"Bathroom 2", 2}};
    const TransmitterList received = receiverTransmitters(defaultsForCode(codeForKind("receiver")).image);
    for (size_t i = 0; i < std::size(receiverExpected); ++i) {
        EXPECT_EQ(received[i].name.trimmed(), receiverExpected[i].name);
        EXPECT_EQ(received[i].type, receiverExpected[i].type) << receiverExpected[i].name;
    }
}
