/*
 * Runs the serial connection against a simulated device with injected faults and checks that every
 * run ends in a defined state: still scanning, image read, or ended with one alert and the port
 * closed. The parameterised test builds the device from a FaultCase, connects, lets an optional
 * arrange hook inject frames, and advances the simulated clock until an image is read or the work
 * loop stops. It can then save, and finally checks the outcome and a console line. The detail
 * tests cover unconfirmed writes that are repeated, a device going silent during the read-back
 * after a write, acknowledgements lost during a large write, a write error while connecting, and
 * an alert built from translated strings.
 */
#include "i18n/i18n_manager.h"
#include "link/frames.h"
#include "link_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

namespace {

enum class Outcome {
    Scanning,  // no device found; the scan goes on until the user breaks
    ImageRead, // the read completes with the device's exact bytes
    Ended,     // the loop ended, the port closed and the user was told why
};

// code is handed to the simulated device setup; faults is text for sim::parseFaults, such as
// "corrupt:7" or "drop:40", and an empty string means no faults.
struct FaultCase {
    const char* name;
    int code;
    const char* faults;
    // Runs once the fixture has connected (for injections at the right moment); may be empty.
    void (*arrange)(LinkFixture& link, sim::SimulatedDevice& device);
    bool save; // after the read, write the image back
    Outcome outcome;
    const char* consoleLine; // a line the case must print ("" for none)
};

void shortBlockAnswer(LinkFixture& link, sim::SimulatedDevice& device) {
    // The 40 ms latency delays the device's real answer, so a frame injected 5 ms after a block
    // completes arrives first.
    device.setLatencyMs(40);
    // Lands while the loop waits for block 1, before the real answer.
    link.events.onBlockDone = [&device, &link] {
        // This is a GET_DATA answer holding a single byte, and it must end the loop with "!.length
        // is not OK!".
        device.injectBytes(frames::buildFrame(frames::CMD_GET_DATA_RESP, QByteArray(1, '\1')), 5);
        // The hook clears itself after firing once, so every later block gets only the real
        // answers.
        link.events.onBlockDone = nullptr;
    };
}

void undecodableIdentification(LinkFixture&, sim::SimulatedDevice& device) {
    // The data is 22 bytes of 0xFF with 3 in the last byte, which the case expects to be
    // unreadable as an identification and to end the loop with an "Error :" line.
    QByteArray data(22, '\xff');
    data[21] = 3;
    // The device in this case is silent, so this frame, injected after 60 ms, is the only
    // identification answer the connection sees.
    device.injectBytes(frames::buildFrame(frames::CMD_INIT_RESP, data), 60);
}

class FaultPorts : public testing::TestWithParam<FaultCase> {};

} // namespace

TEST_P(FaultPorts, EndInTheirStateWithoutHangOrCrash) {
    const FaultCase& c = GetParam();
    LinkFixture link;
    sim::SimulatedDeviceSetup setup;
    setup.code = c.code;
    setup.faults = sim::parseFaults(c.faults);
    auto device = sim::installSimulatedDevice(setup);
    link.connect();
    if (c.arrange != nullptr) {
        c.arrange(link, *device);
    }
    // This allows up to 90 s of simulated time and stops as soon as one image has been read or the
    // work loop has stopped.
    link.clock.advanceUntil([&] { return link.imagesRead > 0 || !screenConnection().workLoopRunning(); },
                            90000);
    // A save is tried only after a successful read, with the save dialog marked as open before it
    // starts.
    if (c.save && link.imagesRead > 0) {
        link.dialogs->saveOpen = true;
        screenConnection().saveProgrammingData();
        link.clock.advanceUntil(
            [&] { return link.savesCompleted > 0 || !screenConnection().workLoopRunning(); }, 40000);
    }
    // One more second of clock time lets pending timers and alerts fire before anything is
    // checked.
    link.clock.advance(1000);

    switch (c.outcome) {
    case Outcome::Scanning:
        EXPECT_EQ(link.imagesRead, 0);
        EXPECT_TRUE(screenConnection().workLoopRunning());
        EXPECT_TRUE(link.dialogs->alerts.isEmpty());
        break;
    case Outcome::ImageRead:
        ASSERT_EQ(link.imagesRead, 1);
        // Only whole 64-byte blocks are compared: programDataSize is rounded down, e.g. 780 / 64 *
        // 64 gives 768.
        EXPECT_EQ(screenConnection().programData.left(screenConnection().programDataSize / 64 * 64),
                  device->image().left(screenConnection().programDataSize / 64 * 64));
        EXPECT_TRUE(screenConnection().workLoopRunning());
        break;
    case Outcome::Ended:
        EXPECT_FALSE(screenConnection().workLoopRunning());
        EXPECT_FALSE(screenConnection().connectionActive);
        EXPECT_FALSE(link.dialogs->loaderOpen);
        EXPECT_FALSE(link.dialogs->saveOpen);
        EXPECT_EQ(link.savesCompleted, 0);
        EXPECT_EQ(link.dialogs->alerts.size(), 1) << "the user was told why";
        ASSERT_TRUE(screenConnection().serialPort);
        // An unplugged device may leave the port reported as open; in every other case the port
        // must be closed.
        EXPECT_FALSE(screenConnection().serialPort->isOpen() && !device->unplugged());
        break;
    }
    // An empty consoleLine skips the console check.
    if (QString(c.consoleLine).size() > 0) {
        EXPECT_FALSE(link.console.lines().filter(c.consoleLine).isEmpty()) << c.consoleLine;
    }
}

// Each test instance is named by the lambda at the end, which takes the FaultCase's name field.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultPorts,
    testing::Values(
        FaultCase{"silent", 3, "silent", nullptr, false, Outcome::Scanning, "Port is open SIM1!"},
        FaultCase{"garbage", 3, "garbage", nullptr, false, Outcome::Scanning, "RX data: "},
        FaultCase{"shortFrame", 3, "", shortBlockAnswer, false, Outcome::Ended, "!.length is not OK!"},
        FaultCase{"undecodableIdentification", 3, "silent", undecodableIdentification, false, Outcome::Ended,
                  "Error :  "},
        FaultCase{"corruptedByte", 3, "corrupt:7", nullptr, false, Outcome::ImageRead,
                  "Frame checksum is not correct, dropped: "},
        FaultCase{"otherChecksumConvention", 9, "othersum", nullptr, true, Outcome::ImageRead,
                  "The identification answer's checksum differs: this device's checksums are not checked"},
        FaultCase{"corruptedPagerRead", 7, "corrupt:100", nullptr, false, Outcome::ImageRead,
                  "Frame checksum is not correct, dropped: "},
        FaultCase{"lostAnswersSpreadOverAPagerRead", 7, "drop:40", nullptr, false, Outcome::ImageRead,
                  "COMSTATE_WAIT_GET_DATA"},
        FaultCase{"unplugMidRead", 7, "unplug:400", nullptr, false, Outcome::Ended,
                  "Try to diconnect current port:"},
        FaultCase{"missingAcknowledgement", 3, "noack", nullptr, true, Outcome::Ended,
                  "The device did not confirm block 0"}),
    [](const testing::TestParamInfo<FaultCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FaultPortsDetail, AnUnconfirmedWriteIsRepeatedThenReportedAndNeverCalledFinished) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    // The faults are set only after the read, so connecting and reading succeed and only the write
    // meets the missing acknowledgements.
    device->setFaults(sim::parseFaults("noack"));
    link.dialogs->saveOpen = true;
    screenConnection().saveProgrammingData();
    link.clock.advance(20000);

    EXPECT_EQ(device->receivedCount(frames::CMD_SET_DATA), 4) << "block 0 sent once and repeated three times";
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("did not confirm"));
    // A false value here means the save dialog was never closed as completed.
    EXPECT_EQ(link.dialogs->saveClosedCompleted, false);
    EXPECT_FALSE(link.console.contains("Save programming completed!"));
    EXPECT_FALSE(screenConnection().workLoopRunning());
}

TEST(FaultPortsDetail, ADeviceFallingSilentDuringTheReadBackEndsTheSaveUncheckedThenReconnects) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    // verifyAfterWrite makes the save read the written blocks back from the device.
    screenConnection().verifyAfterWrite = true;
    link.dialogs->saveOpen = true;
    screenConnection().saveProgrammingData();
    // Waiting for the 17th GET_DATA frame, 13 + 4, makes the device fall silent partway through
    // the read-back; by then all 12 blocks have been written.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_GET_DATA) == 13 + 4; },
                                        10000));
    device->setFaults(sim::parseFaults("silent"));
    link.clock.advance(30000);

    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("could not be checked"))
        << link.dialogs->alerts.first().toStdString();
    EXPECT_EQ(link.dialogs->saveClosedCompleted, false) << "never \"Done!\"";
    EXPECT_LT(link.dialogs->saveProgress.last(), 100);
    EXPECT_EQ(link.savesCompleted, 0);
    EXPECT_FALSE(link.console.contains("Save programming completed!"));
    EXPECT_FALSE(screenConnection().workLoopRunning()) << "no scan for another port";
    // There is exactly one recorded ending, and the alert must begin with its text.
    ASSERT_EQ(link.endings.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().startsWith(link.endings.first()));
    EXPECT_TRUE(link.dialogs->alerts.first().contains("All 12 blocks had been written")) << "what was done";

    // The device answers again: connecting reads it plainly, with no leftover check.
    device->setFaults({});
    // The alerts and the read counter are reset so that the second connection is judged on its
    // own.
    link.dialogs->alerts.clear();
    link.imagesRead = 0;
    ASSERT_TRUE(link.connectAndRead());
    EXPECT_TRUE(
        link.clock.advanceUntil([&] { return link.state() == SerialStates::COMSTATE_CONNECTED; }, 1000));
    EXPECT_TRUE(link.dialogs->alerts.isEmpty());
    EXPECT_EQ(link.savesCompleted, 0);
    EXPECT_EQ(screenConnection().programData.left(768), device->image().left(768));
}

TEST(FaultPortsDetail, LostAcknowledgementsSpreadOverAPagerWriteStillComplete) {
    LinkFixture link;
    auto device = installDevice(7);
    ASSERT_TRUE(link.connectAndRead());
    device->setFaults(sim::parseFaults("drop:30"));
    // One byte is changed so the written configuration differs from what was read, and the
    // device's copy is compared below.
    screenConnection().programData[100] = 'X';
    link.dialogs->saveOpen = true;
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(link.clock.advanceUntil(
        [&] { return link.savesCompleted > 0 || !screenConnection().workLoopRunning(); }, 60000));

    EXPECT_EQ(link.savesCompleted, 1);
    // With drop:30 losing acknowledgements, the save must send more than 66 SET_DATA frames.
    EXPECT_GT(device->receivedCount(frames::CMD_SET_DATA), 66) << "lost acknowledgements were repeated";
    EXPECT_EQ(device->image().left(4222), screenConnection().programData.left(4222))
        << "the configuration, up to the logbook";
}

TEST(FaultPortsDetail, AWriteErrorEndsTheConnectionInsteadOfWaiting) {
    LinkFixture link;
    // With unplug:400 a write fails while connecting, and the loop must stop on that I/O error
    // rather than keep waiting for an answer.
    auto device = installDevice(7, sim::parseFaults("unplug:400"));
    link.connect();
    link.clock.advance(10000);
    EXPECT_TRUE(link.console.lines().filter("Input/output error").size() > 0);
    EXPECT_EQ(link.state(), SerialStates::COMSTATE_DISCONNECT);
    EXPECT_FALSE(screenConnection().workLoopRunning());
}

TEST(FaultPortsDetail, AnUnreadableIdentificationIsReportedInTheChosenLanguage) {
    // The German strings are loaded before connecting, so the alert is built from them.
    I18Manager().readFileContent("DEUTSCH");
    LinkFixture link;
    sim::SimFaults silent;
    silent.silent = true;
    auto device = installDevice(3, silent);
    link.connect();
    undecodableIdentification(link, *device);
    ASSERT_TRUE(link.clock.advanceUntil([&] { return !link.endings.isEmpty(); }, 10000));
    // The alert must be txtConnectionStopped with txtIdentificationNotText filled into its
    // placeholder, and nothing else.
    EXPECT_EQ(link.dialogs->alerts,
              QStringList({I18Manager::getString("txtConnectionStopped")
                               .arg(I18Manager::getString("txtIdentificationNotText"))}));
    EXPECT_TRUE(link.dialogs->alerts.first().startsWith("Die Verbindung wurde beendet: "));
}
