// A connection that ends by itself (a pulled cable, a device that falls silent) in the middle of
// the technician's work: the progress dialog goes at once, an alert says what was done and what
// not, and the screens' edits are never replaced by a new read unasked.
#include "device_session.h"
#include "model/receiver_settings.h"
#include "sim/sim_faults.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

sim::SimulatedDeviceSetup deviceOfCode(int code) {
    sim::SimulatedDeviceSetup setup;
    setup.code = code;
    return setup;
}

bool loaderVisible() {
    return mainDialogs::loaderDialog && mainDialogs::loaderDialog->isVisible();
}

bool connectionEnded() {
    return !screenConnection().connectionActive && !screenConnection().workLoopRunning();
}

void closeAlert() {
    if (QDialog* alert = openDialog("alertDialog")) {
        alert->close();
    }
}

} // namespace

TEST(EndedConnection, AnUnplugDuringAReadClosesTheLoaderAndSaysHowFarItGot) {
    DeviceSession session(deviceOfCode(7));
    session.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(session.clock.advanceUntil([] { return screenConnection().readFrameNo >= 20; }, 20000, 5));
    session.device->setFaults(sim::parseFaults("unplug:0"));
    ASSERT_TRUE(session.clock.advanceUntil(connectionEnded, 1000, 5)) << "the end is noticed at once";
    session.redraw();

    EXPECT_FALSE(loaderVisible());
    const QString alert = DeviceSession::alertMessage();
    EXPECT_TRUE(alert.startsWith(I18Manager::getString("txtConnectionLost"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(" of 192 blocks of the configuration had been read. Nothing was written"))
        << alert.toStdString();
}

TEST(EndedConnection, ADeviceThatFallsSilentAfterTheReadEndsTheConnectionWithAnAlert) {
    DeviceSession session(deviceOfCode(3));
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.device->setFaults(sim::parseFaults("silent"));
    ASSERT_TRUE(session.clock.advanceUntil(connectionEnded, 8000, 5));
    session.redraw();
    EXPECT_EQ(DeviceSession::alertMessage(), I18Manager::getString("txtDeviceStoppedAnswering"));
}

// Edits typed before the cable was pulled stay on the screens; Connect asks before a new read
// replaces them, and nothing is sent until the technician answers.
TEST(EndedConnection, ConnectAsksBeforeANewReadReplacesEditsOfAnEndedConnection) {
    DeviceSession session(deviceOfCode(3));
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTab::devNameController().setText("Lobby");
    session.device->setFaults(sim::parseFaults("unplug:0"));
    ASSERT_TRUE(session.clock.advanceUntil(connectionEnded, 8000, 5));
    closeAlert();

    auto fresh = sim::installSimulatedDevice(deviceOfCode(3));
    session.window->headerBar()->connectButton()->click();
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr) << "the unsaved-work question comes first";
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    session.clock.advance(3000);
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(fresh->receivedCount(frames::CMD_INIT), 0);
    EXPECT_EQ(settingsTab::devNameController().text(), "Lobby");

    session.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(confirmWrite()) << "Discard";
    ASSERT_TRUE(
        session.clock.advanceUntil([&] { return fresh->receivedCount(frames::CMD_INIT) > 0; }, 5000, 5));
    EXPECT_TRUE(screenConnection().connectionActive);
}
