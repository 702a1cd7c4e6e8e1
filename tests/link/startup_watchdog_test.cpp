#include "link/communication.h"
#include "link/startup_watchdog.h"
#include "test_support.h"

#include <gtest/gtest.h>

using communication::_currentSerialState;
using communication::_waitResonse;

TEST(StartupWatchdog, GivesUpAPortStillAwaitingAnAnswerAfterFiveSeconds) {
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
    scheduleTimeout(5000);
    _currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    _waitResonse = WaitResonse::WAITING;

    clock.advance(4999);
    EXPECT_EQ(_currentSerialState, SerialStates::COMSTATE_WAIT_INIT_RESP);
    clock.advance(1);
    EXPECT_EQ(_currentSerialState, SerialStates::COMSTATE_CLOSE_PORT);
    EXPECT_EQ(_waitResonse, WaitResonse::NOT_WAITING);
    EXPECT_TRUE(console.contains("Connection closed from handleTimeout!"));

    // It is never re-armed: a later silence is left to the retry limits.
    _currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    _waitResonse = WaitResonse::WAITING;
    clock.advance(60000);
    EXPECT_EQ(_currentSerialState, SerialStates::COMSTATE_WAIT_INIT_RESP);
}

TEST(StartupWatchdog, DoesNothingWhenNoAnswerIsAwaited) {
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
    scheduleTimeout(5000);
    _currentSerialState = SerialStates::COMSTATE_CONNECTED;

    clock.advance(5000);
    EXPECT_EQ(_currentSerialState, SerialStates::COMSTATE_CONNECTED);
    EXPECT_TRUE(console.lines().isEmpty());
}
