// A read, a write and a firmware update end within their time-out when one block is never
// answered, however much else the device answers; the alert names the block.
#include "firmware_fixture.h"
#include "link/frames.h"
#include "link/operation_clock.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

namespace {

// Scheduler time at which a request for the block first reached the device, or -1.
qint64 firstRequestOf(const sim::SimulatedDevice& device, int code, int block) {
    for (const auto& entry : device.received()) {
        if (static_cast<quint8>(entry.frame.at(2)) == code &&
            static_cast<quint8>(entry.frame.at(3)) == block) {
            return entry.atMs;
        }
    }
    return -1;
}

int requestsOf(const sim::SimulatedDevice& device, int code, int block) {
    int count = 0;
    for (const auto& entry : device.received()) {
        count +=
            static_cast<quint8>(entry.frame.at(2)) == code && static_cast<quint8>(entry.frame.at(3)) == block;
    }
    return count;
}

} // namespace

// The device answers block 2 again and again while block 3 never comes: answers of a block the
// read already has are no progress.
TEST(OperationTimeout, AReadStuckAtOneBlockEndsWithinItsTimeOutNamingTheBlock) {
    LinkFixture link;
    sim::SimFaults faults;
    faults.stallBlock = 3;
    const auto device = installDevice(3, faults);
    link.connect();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return !link.endings.isEmpty(); }, 120000))
        << "the read never ended";
    const qint64 firstStuckMs = firstRequestOf(*device, frames::CMD_GET_DATA, 3);
    ASSERT_GE(firstStuckMs, 0);
    // Measured from block 2's first answer, which is just before block 3's first request.
    EXPECT_LE(link.clock.nowMs() - firstStuckMs, OperationClock::defaultLimitMs + 500);
    EXPECT_GE(link.clock.nowMs() - firstStuckMs, OperationClock::defaultLimitMs - 500);
    EXPECT_GE(requestsOf(*device, frames::CMD_GET_DATA, 3), 3) << "block 3 was asked for again";
    EXPECT_GE(requestsOf(*device, frames::CMD_GET_DATA, 2), 3) << "block 2 was answered again and again";
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("did not send block 3"))
        << link.dialogs->alerts.first().toStdString();
    EXPECT_TRUE(link.dialogs->alerts.first().contains("30 s"));
    EXPECT_EQ(link.imagesRead, 0);
    EXPECT_FALSE(screenConnection().connectionActive);
}

// A lost port and a new identification in the middle of a read go on with the same clock: the
// blocks read again after it are no progress either.
TEST(OperationTimeout, ANewIdentificationDoesNotRestartTheClock) {
    LinkFixture link;
    screenConnection().operationClock.setLimitMs(20000);
    sim::SimFaults faults;
    faults.stallBlock = 3;
    const auto device = installDevice(3, faults);
    link.connect();
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return firstRequestOf(*device, frames::CMD_GET_DATA, 3) >= 0; }, 5000));
    const qint64 stuckMs = link.clock.nowMs();
    link.clock.advance(5000);
    screenConnection().currentSerialState =
        SerialStates::COMSTATE_CLOSE_PORT; // as the start-up watchdog does
    ASSERT_TRUE(link.clock.advanceUntil([&] { return !link.endings.isEmpty(); }, 60000));
    EXPECT_GE(device->receivedCount(frames::CMD_INIT), 2) << "the device was identified again";
    EXPECT_LE(link.clock.nowMs() - stuckMs, 20000 + 500);
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("did not send block 3"));
}

TEST(OperationTimeout, AWriteStuckAtOneBlockEndsWithinItsTimeOutNamingTheBlock) {
    LinkFixture link;
    screenConnection().operationClock.setLimitMs(5000);
    const auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    sim::SimFaults faults;
    faults.stallBlock = 3;
    device->setFaults(faults);
    link.dialogs->saveOpen = true;
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return firstRequestOf(*device, frames::CMD_SET_DATA, 3) >= 0; }, 5000));
    const qint64 stuckMs = link.clock.nowMs();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return !link.endings.isEmpty(); }, 60000));
    EXPECT_LE(link.clock.nowMs() - stuckMs, 5000 + 500);
    EXPECT_EQ(link.savesCompleted, 0);
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(link.dialogs->alerts.first().contains("did not confirm block 3"))
        << link.dialogs->alerts.first().toStdString();
    EXPECT_FALSE(link.dialogs->saveOpen);
}

TEST(OperationTimeout, AFirmwareUpdateStuckAtOneBlockEndsWithinItsTimeOutNamingTheBlock) {
    FirmwareFixture fw;
    screenConnection().operationClock.setLimitMs(8000);
    sim::SimFaults faults;
    faults.firmwareSilentAfter = 3; // block 4 is never acknowledged, though sent again
    ASSERT_TRUE(fw.connectTo(8, faults));
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 8)));
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwBlockNo == 4; }, 5000));
    const qint64 stuckMs = fw.link.clock.nowMs();
    ASSERT_TRUE(fw.runToEnd());
    EXPECT_LE(fw.link.clock.nowMs() - stuckMs, 8000 + 500);
    fw.link.clock.advance(10); // the CAN bytes on the wire
    EXPECT_GE(screenConnection().fwResends, 1) << "the block went out again before the time-out";
    EXPECT_EQ(fw.finished, 0);
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains("did not acknowledge block 4"))
        << fw.link.dialogs->alerts.first().toStdString();
    EXPECT_TRUE(fw.device->bootLoader()->cancelled()) << "the boot loader was told to stop waiting";
}

// Keep-alives go on for ever without any operation: no time-out while connected and idle.
TEST(OperationTimeout, AnIdleConnectionIsNeverTimedOut) {
    LinkFixture link;
    screenConnection().operationClock.setLimitMs(2000);
    installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    link.clock.advance(20000);
    EXPECT_TRUE(link.endings.isEmpty());
    EXPECT_TRUE(screenConnection().connectionActive);
}
