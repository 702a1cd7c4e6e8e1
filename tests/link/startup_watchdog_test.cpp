/*
 * Tests the one-shot timeout that scheduleTimeout arms on the connection. It closes the port and
 * logs a line when it fires while an identification answer is awaited. It changes nothing when the
 * connection is already connected. The first two tests set the state fields directly on a manual
 * clock. The fixture tests run a pager read, a receiver save and keep-alive across the 5000 ms
 * mark, and check that none of them leads to a second identification or the close message.
 */
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/startup_watchdog.h"
#include "link_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(StartupWatchdog, GivesUpAPortStillAwaitingAnAnswerAfterFiveSeconds) {
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
    scheduleTimeout(screenConnection(), 5000);
    screenConnection().currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    screenConnection().waitResponse = WaitResponse::WAITING;

    // 4999 ms leaves the state as it was, and one more millisecond reaches 5000 ms exactly, so the
    // timeout fires at the armed delay.
    clock.advance(4999);
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_WAIT_INIT_RESP);
    clock.advance(1);
    // Firing moves the state to closing the port and clears the wait flag.
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_CLOSE_PORT);
    EXPECT_EQ(screenConnection().waitResponse, WaitResponse::NOT_WAITING);
    EXPECT_TRUE(console.contains("Connection closed from handleTimeout!"));

    // It is never re-armed: a later silence is left to the retry limits.
    screenConnection().currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    screenConnection().waitResponse = WaitResponse::WAITING;
    // A full minute in the same waiting state changes nothing, because the single shot has already
    // been spent.
    clock.advance(60000);
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_WAIT_INIT_RESP);
}

TEST(StartupWatchdog, DoesNothingWhenNoAnswerIsAwaited) {
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
    scheduleTimeout(screenConnection(), 5000);
    // waitResponse is left as it is; in the CONNECTED state the timeout changes no state and
    // prints nothing.
    screenConnection().currentSerialState = SerialStates::COMSTATE_CONNECTED;

    clock.advance(5000);
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_CONNECTED);
    EXPECT_TRUE(console.lines().isEmpty());
}

namespace {

// The delay counts from the scheduler's start, so the tests compare clock times with
// ManualScheduler::defaultStartMs().
constexpr int watchdogMs = 5000;
const QString watchdogLine = QStringLiteral("Connection closed from handleTimeout!");

} // namespace

// Connect pressed 2.2 s after start on a pager: its read runs across the watchdog's moment and
// goes on as one identification and one read.
TEST(StartupWatchdog, APagerReadAcrossTheWatchdogIsOneIdentificationAndOneRead) {
    LinkFixture link;
    scheduleTimeout(screenConnection(), watchdogMs);
    auto pager = installDevice(7);
    // After starting 2200 ms in, the pager's 192-block read is expected to end past the mark; the
    // assertion after it checks this.
    link.clock.advance(2200);
    link.connect();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.imagesRead > 0; }, 30000));
    ASSERT_GT(link.clock.nowMs() - ManualScheduler::defaultStartMs(), watchdogMs)
        << "the read straddles the mark";
    link.clock.advance(2000);

    // A single CMD_INIT shows the watchdog forced no reconnect or second identification.
    EXPECT_EQ(pager->receivedCount(frames::CMD_INIT), 1);
    EXPECT_EQ(link.imagesRead, 1);
    EXPECT_EQ(pager->receivedCount(frames::CMD_GET_DATA), 192) << "no block was asked for twice";
    EXPECT_FALSE(link.console.contains(watchdogLine));
}

// A save running when the watchdog fires completes, and the device holds what was written.
TEST(StartupWatchdog, ASaveAcrossTheWatchdogCompletes) {
    LinkFixture link;
    scheduleTimeout(screenConnection(), watchdogMs);
    auto receiver = installDevice(8, {}, 20);
    ASSERT_TRUE(link.connectAndRead());
    const qint64 start = ManualScheduler::defaultStartMs();
    // Moves the clock to 150 ms before the mark, or not at all if the read already passed it;
    // std::max keeps the step from going negative. Example: a read ending at start + 900 gives a
    // step of 5000 − 150 − 900 = 3950 ms.
    link.clock.advance(std::max<qint64>(0, start + watchdogMs - 150 - link.clock.nowMs()));
    // XOR with 0x5A flips bits of byte 70, in block 1, so the save has a real difference to write.
    screenConnection().programData[70] = static_cast<char>(screenConnection().programData[70] ^ 0x5A);
    const QByteArray wanted = screenConnection().programData.left(768);
    link.dialogs->saveOpen = true;
    screenConnection().saveProgrammingData();
    // 300 ms later the clock is 150 ms past the mark, and the save must still be running then for
    // the test to mean anything.
    link.clock.advance(300);
    ASSERT_EQ(link.savesCompleted, 0) << "the save is still running at the watchdog's moment";

    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 20000));
    EXPECT_EQ(link.dialogs->saveClosedCompleted, std::optional<bool>(true));
    EXPECT_EQ(receiver->image().left(768), wanted);
    EXPECT_EQ(receiver->receivedCount(frames::CMD_INIT), 1);
    EXPECT_TRUE(link.endings.isEmpty());
    EXPECT_FALSE(link.console.contains(watchdogLine));
}

// Keep-alive awaiting its answer at the watchdog's moment: the connection stays.
TEST(StartupWatchdog, KeepAliveAtTheWatchdogKeepsTheConnection) {
    LinkFixture link;
    scheduleTimeout(screenConnection(), watchdogMs);
    auto receiver = installDevice(3, {}, 200); // long answers: an alive is awaited most of the time
    ASSERT_TRUE(link.connectAndRead());
    // Carries the clock at least 8 s past the end of the read, so well beyond the 5000 ms mark
    // however long the read took.
    link.clock.advance(watchdogMs + 3000);
    EXPECT_EQ(receiver->receivedCount(frames::CMD_INIT), 1);
    // The loop still runs and only one identification happened.
    EXPECT_TRUE(screenConnection().workLoopRunning());
    EXPECT_FALSE(link.console.contains(watchdogLine));
}
