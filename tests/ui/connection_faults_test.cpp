// A technician who breaks, reconnects, swaps devices and pulls cables from the window's buttons.
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/work_loop.h"
#include "sim/sim_faults.h"
#include "ui/header_bar.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

bool visible(const QPointer<ProgressDialog>& dialog) {
    return dialog && dialog->isVisible();
}

bool connectedAndRead() {
    return screenConnection().currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP ||
           screenConnection().currentSerialState == SerialStates::COMSTATE_CONNECTED;
}

struct ButtonFixture : WindowFixture {
    void pressConnect() { window->headerBar()->connectButton()->click(); }
    void pressBreak() { window->headerBar()->breakButton()->click(); }
    bool readWithin(qint64 ms) { return clock.advanceUntil(connectedAndRead, ms, 5); }
    void startSave() {
        ASSERT_TRUE(saveWithProgress(window.get(), [] {
            screenConnection().saveProgrammingData();
            return true;
        }));
        ASSERT_TRUE(confirmWrite());
    }
};

std::shared_ptr<sim::SimulatedDevice> installDeviceWithCode(int code) {
    sim::SimulatedDeviceSetup setup;
    setup.code = code;
    return sim::installSimulatedDevice(setup);
}

// Break while blocks are still coming in, then Connect again: the second connection reads the
// whole image from block 0 and shows it.
void breakDuringReadingThenConnect(bool reconnectAtOnce) {
    ButtonFixture fixture;
    auto device = installDeviceWithCode(7); // a pager: many blocks to break into
    fixture.pressConnect();
    ASSERT_TRUE(fixture.clock.advanceUntil([] { return screenConnection().readFrameNo >= 20; }, 20000, 5));
    fixture.pressBreak();
    if (!reconnectAtOnce) {
        fixture.clock.advance(500);
        ASSERT_FALSE(screenConnection().workLoopRunning());
    }
    fixture.pressConnect();
    ASSERT_TRUE(fixture.readWithin(60000));

    EXPECT_TRUE(screenConnection().connectionActive);
    const qsizetype whole = screenConnection().programDataSize / 64 * 64;
    EXPECT_EQ(screenConnection().programData.left(whole), device->image().left(whole));
    fixture.clock.advance(3000);
    EXPECT_FALSE(visible(mainDialogs::loaderDialog));
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
}

} // namespace

TEST(ConnectionFaults, ConnectInTheTickOfABreakDuringReadingReadsTheWholeImage) {
    breakDuringReadingThenConnect(true);
}

TEST(ConnectionFaults, ConnectAfterABreakDuringReadingReadsTheWholeImage) {
    breakDuringReadingThenConnect(false);
}

// A receiver, Break, then a pager on the same port: the tabs follow the pager and nothing of the
// receiver's image reaches the pager.
TEST(ConnectionFaults, ASecondDeviceOfAnotherKindGetsItsOwnTabsAndImage) {
    ButtonFixture fixture;
    installDeviceWithCode(8);
    fixture.pressConnect();
    ASSERT_TRUE(fixture.readWithin(20000));
    fixture.redraw();
    const int receiverTabs = fixture.window->tabStrip()->count();
    fixture.pressBreak();
    fixture.clock.advance(500);

    auto pager = installDeviceWithCode(7);
    const QByteArray pagerImage = pager->image();
    fixture.pressConnect();
    ASSERT_TRUE(fixture.readWithin(60000));
    fixture.redraw();
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::PAGER_NEXT_GEN);
    EXPECT_EQ(screenConnection().programData.size(), pagerImage.size());
    EXPECT_NE(fixture.window->tabStrip()->count(), receiverTabs);
    EXPECT_EQ(pager->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(pager->image(), pagerImage);
}

// The cable is pulled while blocks are being written: the saving dialog closes without "Done!",
// the window shows no connection and an alert tells the technician the save did not finish.
TEST(ConnectionFaults, AnUnplugDuringASaveClosesTheDialogAndTellsTheUser) {
    ButtonFixture fixture;
    auto device = installDeviceWithCode(8);
    fixture.pressConnect();
    ASSERT_TRUE(fixture.readWithin(20000));
    fixture.clock.advance(3000);
    fixture.startSave();
    ASSERT_TRUE(
        fixture.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() >= 30; }, 10000, 5));
    device->setFaults(sim::parseFaults("unplug:0"));
    fixture.clock.advance(20000);
    fixture.redraw();

    EXPECT_FALSE(visible(mainDialogs::saveProgressDialog));
    EXPECT_LT(mainDialogs::saveProgressDialog ? mainDialogs::saveProgressDialog->value() : 0, 100)
        << "no \"Done!\" for a save that did not finish";
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_FALSE(screenConnection().workLoopRunning());
    QDialog* alert = openDialog("alertDialog");
    ASSERT_NE(alert, nullptr) << "the technician is told the save did not finish";
    const QString text = alert->findChild<QLabel*>("alertMessage")->text();
    EXPECT_TRUE(text.startsWith(I18Manager::getString("txtConnectionLostWhileSaving"))) << text.toStdString();
    EXPECT_TRUE(text.contains(" of 12 blocks had been written: the device may now hold a partly written"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(I18Manager::getString("txtEndedKeepChanges"))) << "what to do next";
}

// Save pressed again while the first save still runs: the device ends up with the window's image
// and the dialog ends with "Done!".
TEST(ConnectionFaults, SavePressedAgainDuringASaveStoresTheWindowsImage) {
    ButtonFixture fixture;
    auto device = installDeviceWithCode(8);
    device->setLatencyMs(20);
    fixture.pressConnect();
    ASSERT_TRUE(fixture.readWithin(20000));
    fixture.clock.advance(3000);
    screenConnection().programData[100] = static_cast<char>(screenConnection().programData[100] ^ 0x5A);
    screenConnection().programData[700] = static_cast<char>(screenConnection().programData[700] ^ 0x5A);
    const QByteArray wanted = screenConnection().programData;
    fixture.startSave();
    fixture.clock.advance(25);
    fixture.startSave();
    ASSERT_TRUE(
        fixture.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 20000, 5));
    fixture.clock.advance(3000);
    EXPECT_EQ(device->image().left(wanted.size() / 64 * 64), wanted.left(wanted.size() / 64 * 64));
    EXPECT_TRUE(screenConnection().connectionActive);
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
}
