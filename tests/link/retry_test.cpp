/*
 * Drives the connection's retry and time-out logic against simulated devices on a manual clock.
 * The checks use the times at which the device saw each request and the lines written to the
 * console. The cases are a silent device, two silent ports, occasionally lost answers and a device
 * that goes quiet mid-read. The last three tests call wait, retryTimeout and startRequestRetries
 * directly to pin their timing.
 */
#include "link/frames.h"
#include "link/link_timeouts.h"
#include "link_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

namespace {

sim::SimFaults silence() {
    sim::SimFaults faults;
    faults.silent = true;
    return faults;
}

// True when every value is within toleranceMs of the expected one.
bool near(const QList<qint64>& actual, const QList<qint64>& expected, qint64 toleranceMs) {
    if (actual.size() != expected.size()) {
        return false;
    }
    for (int i = 0; i < actual.size(); ++i) {
        if (std::abs(actual.at(i) - expected.at(i)) > toleranceMs) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Retries, ASilentDeviceGetsFourRequestsPerAttemptAndTheScanStartsAgain) {
    LinkFixture link;
    auto device = installDevice(3, silence());
    const qint64 start = link.clock.nowMs();
    link.connect();
    link.clock.advance(13500);
    QList<qint64> times = receiveTimes(*device, frames::CMD_INIT, start);
    ASSERT_EQ(times.size(), 5);
    const qint64 first = times.first();
    QList<qint64> relative;
    for (const qint64 time : times) {
        relative << time - first;
    }
    // Measured from the first request, the gaps are 2600 ms and then 5050 ms twice, each allowed
    // 150 ms either way.
    EXPECT_TRUE(near(relative.mid(0, 4), {0, 2600, 7650, 12700}, 150));
    EXPECT_LT(relative.at(4) - relative.at(3), 300) << "the fifth request goes out on the reopened port";
    EXPECT_EQ(link.console.lines().count("Port is open SIM1! Set state to COMSTATE_INIT_RESP"), 2)
        << "the scan gave up just after the fourth request and reopened the port";

    link.clock.advance(20000);
    // mid(4, 4) takes the fifth to eighth requests, those sent on the reopened port, which settle
    // at one every 5000 ms.
    const QList<qint64> later = receiveTimes(*device, frames::CMD_INIT, start).mid(4, 4);
    ASSERT_EQ(later.size(), 4);
    for (int i = 1; i < later.size(); ++i) {
        EXPECT_NEAR(later.at(i) - later.at(i - 1), 5000, 150);
    }
    EXPECT_TRUE(screenConnection().workLoopRunning());
}

TEST(Retries, TwoSilentPortsAreTriedInTurn) {
    LinkFixture link;
    auto& ports = sim::installSimulatedPorts();
    ports.addSilentPort("A");
    ports.addSilentPort("B");
    link.connect();
    link.clock.advance(40000);
    QStringList opened = link.console.lines().filter("Port is open ");
    // Three opens are enough to show the scan wraps round: A, then B, then A again.
    ASSERT_GE(opened.size(), 3);
    EXPECT_TRUE(opened.at(0).contains(" A!"));
    EXPECT_TRUE(opened.at(1).contains(" B!"));
    EXPECT_TRUE(opened.at(2).contains(" A!"));
}

TEST(Retries, AnAnswerToTheFourthRequestIsStillAccepted) {
    LinkFixture link;
    auto device = installDevice(9, silence());
    link.connect();
    // The device stays silent until three requests have arrived and then answers normally, so the
    // fourth is the first it answers. An image read with only four requests in all shows that
    // answer was accepted.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_INIT) == 3; }, 20000));
    device->setFaults({});
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 20000));
    EXPECT_EQ(device->receivedCount(frames::CMD_INIT), 4);
    EXPECT_EQ(screenConnection().deviceTypeName, "Receiver Next Gen. with 2 relay");
}

TEST(Retries, ALostBlockAnswerIsAskedForAgainAboutThreeSecondsLaterEveryTime) {
    LinkFixture link;
    sim::SimFaults faults;
    faults.dropEvery = 6; // identification and blocks 0 to 3 answered; then every sixth answer lost
    auto device = installDevice(3, faults);
    const qint64 start = link.clock.nowMs();
    ASSERT_TRUE(link.connectAndRead(60000));
    EXPECT_EQ(screenConnection().programData.left(768), device->image().left(768));

    // Each long gap between two block requests is one repeat after a lost answer: about 3 s
    // after the request, except the first of the wait state, where the 500 ms chain of its first
    // canRetry counts as well.
    const QList<qint64> times = receiveTimes(*device, frames::CMD_GET_DATA, start);
    QList<qint64> gaps;
    for (int i = 1; i < times.size(); ++i) {
        if (times.at(i) - times.at(i - 1) > 1000) {
            gaps << times.at(i) - times.at(i - 1);
        }
    }
    ASSERT_EQ(gaps.size(), 3) << "a second and a third lost answer are repeated too";
    EXPECT_NEAR(gaps.at(0), 1600, 100);
    EXPECT_NEAR(gaps.at(1), 3050, 100);
    EXPECT_NEAR(gaps.at(2), 3050, 100);
}

TEST(Retries, ARepeatAtBlockZeroStaysAtBlockZero) {
    LinkFixture link;
    sim::SimFaults faults;
    faults.dropEvery = 2; // the answer to the first block request is lost
    auto device = installDevice(3, faults);
    link.connect();
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_GET_DATA) == 2; }, 10000));
    // Byte 3 of the request frame is taken as the block number: the repeat after the lost answer
    // still asks for block 0.
    EXPECT_EQ(device->received().last().frame.at(3), 0);
    EXPECT_EQ(screenConnection().readFrameNo, 0);
}

TEST(Retries, AnUnpluggedDeviceTimesOutAboutFiveSecondsAfterItsLastByte) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    link.clock.advance(2000);
    device->setFaults(silence());
    ASSERT_TRUE(link.clock.advanceUntil(
        [&] { return link.console.contains("Communication timeout expire. Disconnect device."); }, 10000));
    // startComTime is stamped by each received chunk, so this measures the silence since the
    // device's last byte, allowing up to 700 ms past the 5 s limit.
    const qint64 silentFor = link.clock.nowMs() - screenConnection().startComTime;
    EXPECT_GT(silentFor, 5000);
    EXPECT_LT(silentFor, 5700);
    link.clock.advance(200);
    EXPECT_FALSE(screenConnection().workLoopRunning());
    EXPECT_FALSE(screenConnection().connectionActive);
}

TEST(Retries, WaitLetsAKeepAliveCheckThroughAtMostOnceIn300Ms) {
    ManualScheduler& clock = installManualScheduler();
    clock.advance(1000);
    // A check passes at most once per window, and only after strictly more than 300 ms: false at
    // +300, true at +301.
    EXPECT_TRUE(screenConnection().wait());
    EXPECT_FALSE(screenConnection().wait());
    clock.advance(300);
    EXPECT_FALSE(screenConnection().wait());
    clock.advance(1);
    EXPECT_TRUE(screenConnection().wait());
    EXPECT_FALSE(screenConnection().wait());
}

TEST(Retries, OldChainsNeverCountIntoANewRequest) {
    ManualScheduler& clock = installManualScheduler();
    // startRequestRetries must cancel the 500 ms chain just started, or retryTicks would be
    // nonzero at 2999 ms. The new chain first expires at 3000 ms and stops after its third expiry.
    screenConnection().retryTimeout(500);
    screenConnection().startRequestRetries(3000);
    clock.advance(2999);
    EXPECT_EQ(screenConnection().retryTicks, 0) << "the 500 ms chain of the earlier request was cancelled";
    clock.advance(1);
    EXPECT_EQ(screenConnection().retryTicks, 1);
    clock.advance(2000);
    EXPECT_EQ(screenConnection().retryTicks, 3);
    clock.advance(10000);
    EXPECT_EQ(screenConnection().retryTicks, 3) << "a chain ends after three expiries";
}
