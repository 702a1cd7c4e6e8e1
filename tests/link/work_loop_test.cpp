/*
 * Tests the connection's work loop with the link fixture and simulated devices on a manual clock.
 * Each test installs devices or ports, presses Connect, Save or Disconnect through
 * screenConnection() or the fixture, and advances the clock. It then checks the fixture's recorded
 * dialogs, console lines and counters and the device's received frames. The cases are a full read
 * of each image size, loader progress and texts during the port scan, a too-short identification
 * answer, the wire time of a receiver read, and keep-alive and learn traffic. They also include a
 * save from keep-alive, a break mid-read, repeated Connect presses, repeated block answers and
 * unopenable ports.
 */
#include "core/text_controller.h"
#include "i18n/i18n_manager.h"
#include "link/frames.h"
#include "link_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

namespace {

// One device kind's expected read: the device code, the image size in bytes, the number of block
// requests, and the serial number and firmware version the connection must end up with.
struct ReadCase {
    int code;
    int imageSize;
    int requests;
    const char* serial;
    const char* version;
};

class FullRead : public testing::TestWithParam<ReadCase> {};

} // namespace

TEST_P(FullRead, ReadsEveryWholeBlockOfTheImageAndIdentifiesTheDevice) {
    const ReadCase& expected = GetParam();
    LinkFixture link;
    auto device = installDevice(expected.code);
    ASSERT_TRUE(link.connectAndRead());

    EXPECT_EQ(screenConnection().programDataSize, expected.imageSize);
    ASSERT_EQ(screenConnection().programData.size(), expected.imageSize);
    // Only whole 64-byte blocks are compared: 780 gives 768 (12 blocks) and 12287 gives 12224 (191
    // blocks). Everything past them must stay zero.
    const int whole = expected.imageSize / 64 * 64;
    EXPECT_EQ(screenConnection().programData.left(whole), device->image().left(whole));
    EXPECT_EQ(screenConnection().programData.mid(whole), QByteArray(expected.imageSize - whole, '\0'))
        << "the tail stays 0";
    // The request counts still cover the partial last block: 780 / 64 rounded up is 13 and 12287 /
    // 64 rounded up is 192, although that block's bytes stay zero.
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), expected.requests);
    EXPECT_EQ(screenConnection().serialNumber, expected.serial);
    EXPECT_EQ(screenConnection().firmwareVersion, expected.version);
    EXPECT_EQ(screenConnection().deviceCode, expected.code);
    EXPECT_FALSE(link.dialogs->loaderOpen);
    EXPECT_TRUE(link.console.contains("Reading of device data finished!"));
    EXPECT_EQ(link.state(), SerialStates::COMSTATE_CONNECTED);
    EXPECT_GT(link.refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(EachImageSize, FullRead,
                         testing::Values(ReadCase{3, 780, 13, "RC00A104711", "V10402"},
                                         ReadCase{10, 780, 13, "RX00B400043", "V20003"},
                                         ReadCase{7, 12287, 192, "PN16B600124", "V40205"}),
                         [](const testing::TestParamInfo<ReadCase>& caseInfo) {
                             // Instance names carry the device code: code3, code10 and code7.
                             return "code" + std::to_string(caseInfo.param.code);
                         });

TEST(WorkLoop, LoaderProgressGrowsToTheLastBlock) {
    LinkFixture link;
    installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    // There is one value per block request. Each equals the block index × 64 × 100 / 780,
    // truncated; for example, index 5 gives 32000 / 780 = 41.0, so 41, and index 12 gives 98, so
    // the list ends at 98.
    const QList<int> expected{0, 8, 16, 24, 32, 41, 49, 57, 65, 73, 82, 90, 98};
    EXPECT_EQ(link.dialogs->loaderProgress, expected);
    QStringList messages = link.dialogs->loaderMessages;
    // Duplicates are removed so only the distinct messages are compared: a single loading message
    // for the whole read.
    messages.removeDuplicates();
    EXPECT_EQ(messages, QStringList({"Loading data. Please wait..."})) << "not \"Connecting...\" throughout";
}

TEST(WorkLoop, TheLoaderNamesThePortTriedAndThenThePortsThatDidNotAnswer) {
    // Loads the English strings so the loader texts can be compared with the literals below.
    I18Manager().readFileContent("English");
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    ports.addSilentPort("A");
    ports.addUnopenablePort("B");
    ports.addSilentPort("C");
    link.connect();
    link.clock.advance(100);
    EXPECT_EQ(link.dialogs->loaderDetail, "Trying port A ...");
    // The scan moves on from A. Waiting until B is current shows the detail for a port that fails
    // to open, with the port's error text on a second line.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return screenConnection().currentPortName == "B"; }, 60000));
    EXPECT_EQ(link.dialogs->loaderDetail,
              "Trying port B ...\nPort B could not be opened: B: Input/output error");
    EXPECT_FALSE(link.console.lines().filter("Serial port error: B: Input/output error").isEmpty());
    // Coming back to A means every port was tried. The detail then names all three, in the order
    // A, B, C, and the loop keeps searching.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return screenConnection().currentPortName == "A"; }, 60000));
    link.clock.advance(100);
    EXPECT_EQ(
        link.dialogs->loaderDetail,
        "Trying port A ...\nNo device answered on A, B, C. Check the cable and the power of the device; "
        "the search goes on.");
    EXPECT_TRUE(screenConnection().workLoopRunning());
}

TEST(WorkLoop, NoSerialPortAtAllIsSaidAtOnce) {
    I18Manager().readFileContent("English");
    LinkFixture link;
    sim::installSimulatedPorts();
    link.connect();
    link.clock.advance(100);
    // With no ports at all, the detail becomes the translated no-port text at once, and the loop
    // still runs.
    EXPECT_EQ(link.dialogs->loaderDetail, I18Manager::getString("txtNoSerialPort"));
    EXPECT_TRUE(screenConnection().workLoopRunning());
}

// An identification answer too short to hold a device code, on the first connection: the
// device is taken for a receiver, so the image has a size and every progress figure is whole.
TEST(WorkLoop, AShortFirstIdentificationReadsAReceiverImage) {
    LinkFixture link;
    sim::SimFaults silent;
    // With silent set, the device does not answer on its own, so the test injects its own
    // identification answer below.
    silent.silent = true;
    auto device = installDevice(3, silent);
    link.connect();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_INIT) == 1; }, 5000));
    // The answer body is 17 bytes: an 11-character serial, two zero bytes and a 4-character
    // version.
    QByteArray data = QByteArray("RC00A104711").append(2, '\0').append("V104");
    device->injectBytes(frames::buildFrame(frames::CMD_INIT_RESP, data), 10);
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_GET_DATA) == 1; }, 5000));
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::RECEIVER);
    EXPECT_EQ(screenConnection().programDataSize, 780);
    // Clearing the faults lets the device answer the block requests so the read can finish.
    device->setFaults({});
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 60000));
    EXPECT_EQ(screenConnection().programData.left(768), device->image().left(768));
    for (int percent : link.dialogs->loaderProgress) {
        EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    }
}

TEST(WorkLoop, AReceiverReadTakesLittleMoreThanItsWireTime) {
    LinkFixture link;
    installDevice(3);
    qint64 identifiedAt = 0;
    link.events.onIdentified = [&] { identifiedAt = link.clock.nowMs(); };
    ASSERT_TRUE(link.connectAndRead());
    // Cleared because the callback captures locals by reference and must not run after the test
    // body ends.
    link.events.onIdentified = nullptr;
    // 13 requests of 6 bytes and 13 answers of 70 bytes at 38400 baud: 257 ms on the wire.
    EXPECT_LT(link.clock.nowMs() - identifiedAt, 300);
}

TEST(WorkLoop, KeepAliveRunsAfterTheReadAndALearnReportIsHandedOver) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    // Counted from the end of the read so only keep-alive traffic after it is measured.
    const int before = device->receivedCount(frames::CMD_ALIVE);
    link.clock.advance(3000);
    const int alive = device->receivedCount(frames::CMD_ALIVE) - before;
    // 3000 ms at one check per 300 ms allows at most 10. The lower bound of 6 leaves room for the
    // time the answers spend on the wire.
    EXPECT_GE(alive, 6);
    EXPECT_LE(alive, 10) << "one keep-alive check at most every 300 ms";

    // The simulated device reports a transmitter 2 s after CMD_LEARN, as its next keep-alive answer.
    screenConnection().sendLearnCommand(4);
    // Waits, for at most 3 s, until the console shows the learn response.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.console.contains("CMD_LEARN_RESP"); }, 3000));
    EXPECT_GE(link.clock.nowMs() - device->received().last().atMs, 0);
    link.clock.advance(1000);
    EXPECT_TRUE(screenConnection().workLoopRunning());
}

TEST(WorkLoop, SaveDuringKeepAliveWritesTwelveBlocksAndReturnsToKeepAlive) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    link.clock.advance(1000);
    // One second after the read, the loop is awaiting a keep-alive answer, so the save starts from
    // keep-alive.
    ASSERT_EQ(link.state(), SerialStates::COMSTATE_WAIT_ALIVE_RESP);

    const QByteArray before = device->image();
    for (int i = 0; i < screenConnection().programData.size(); ++i) {
        // Sets every byte to i % 251, so the image to be written is known and differs from the
        // device's image.
        screenConnection().programData[i] = static_cast<char>(i % 251);
    }
    link.dialogs->saveOpen = true;
    const int writesBefore = device->receivedCount(frames::CMD_SET_DATA);
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 5000));

    // Twelve writes, because only the 768 bytes in whole 64-byte blocks are sent; bytes 768..779
    // keep their old values on the device.
    EXPECT_EQ(device->receivedCount(frames::CMD_SET_DATA) - writesBefore, 12);
    EXPECT_EQ(device->image().left(768), screenConnection().programData.left(768));
    EXPECT_EQ(device->image().mid(768), before.mid(768)) << "bytes 768..779 are never sent";
    EXPECT_EQ(link.dialogs->saveProgress.last(), 100);
    EXPECT_EQ(link.dialogs->saveClosedCompleted, true);
    EXPECT_TRUE(link.console.contains("Save programming completed!"));
    link.clock.advance(1000);
    EXPECT_GT(device->receivedCount(frames::CMD_ALIVE), 0);
    // The state has left data sending once the save is done.
    EXPECT_NE(link.state(), SerialStates::COMSTATE_SEND_DATA);
}

TEST(WorkLoop, BreakDuringReadingClosesTheDialogAndEndsTheLoopAtItsNextPass) {
    LinkFixture link;
    auto device = installDevice(7);
    link.connect();
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_GET_DATA) >= 5; }, 5000));

    // Disconnect closes the dialog and the port at once, but the loop only notices on its next
    // pass, hence the 200 ms advance.
    screenConnection().disconnect();
    EXPECT_FALSE(link.dialogs->loaderOpen);
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_FALSE(screenConnection().serialPort->isOpen());
    link.clock.advance(200);
    EXPECT_FALSE(screenConnection().workLoopRunning());
    EXPECT_TRUE(link.console.contains("Stop doWork procedure!"));
    // One ending with an empty text, no finished read and no alert.
    EXPECT_EQ(link.endings, QStringList{QString()});
    EXPECT_EQ(link.imagesRead, 0);
    EXPECT_TRUE(link.dialogs->alerts.isEmpty());
}

TEST(WorkLoop, OnlyOneLoopRunsWhateverIsPressed) {
    LinkFixture link;
    auto device = installDevice(3);
    link.connect();
    // A second Connect while a loop runs, a Disconnect and a new Connect must still produce one
    // doWork line, one identification and 13 block requests.
    link.connect();
    screenConnection().disconnect();
    link.connect();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 5000));
    EXPECT_EQ(link.console.lines().count("doWork"), 1);
    EXPECT_EQ(device->receivedCount(frames::CMD_INIT), 1);
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), 13);
}

TEST(WorkLoop, RepeatedBlockAnswersAreDroppedWithoutANewRequest) {
    LinkFixture link;
    sim::SimFaults faults;
    // Every fourth answer is sent twice. The copies are dropped with a frame-number message and no
    // block is requested again.
    faults.duplicateEvery = 4;
    auto device = installDevice(3, faults);
    ASSERT_TRUE(link.connectAndRead());
    EXPECT_TRUE(link.console.lines().filter("Frame number is not correct! ").size() > 0);
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), 13);
    EXPECT_EQ(screenConnection().programData.left(768), device->image().left(768));
}

TEST(WorkLoop, TheScanSkipsPortsThatCannotBeOpenedAndFindsTheDevice) {
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    // The unopenable port is added before SIM2, so the scan has to move past it to reach the
    // device.
    ports.addUnopenablePort("BROKEN");
    sim::SimulatedDeviceSetup setup;
    setup.code = 4;
    ports.addDevice("SIM2", std::make_shared<sim::SimulatedDevice>(setup));
    ASSERT_TRUE(link.connectAndRead());
    EXPECT_TRUE(link.console.contains("Port is closed! Try to open next port"));
    EXPECT_EQ(screenConnection().currentPortName, "SIM2");
    // A device with code 4 is identified as a repeater.
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::REPEATER);
}
