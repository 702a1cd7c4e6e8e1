/*
 * Drives the window's Connect and Break buttons against simulated serial devices while stepping a
 * fake clock, and checks the header state, the title, the tabs, the loader dialog and
 * screenConnection(). The first test follows a full connect and read, then Break. The second
 * closes the connecting dialog while a silent device never answers and checks that the search
 * stops. The third offers a port that refuses to open for lack of permission and checks the
 * wording and layout of the loader's detail text. Each test builds its own WindowFixture and
 * device.
 */
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "ui/header_bar.h"
#include "ui/progress_dialog.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

// A technician's connection from the window's buttons to a simulated receiver and back.
TEST(ConnectFlow, ConnectReadsTheReceiverShowsItAndBreakEndsTheLink) {
    WindowFixture fixture;
    // The serial number set here is later expected in screenConnection() and at the end of the
    // title.
    sim::SimulatedDeviceSetup setup;
    setup.code = 8;
    setup.serialNumber = "RX000012345";
    setup.version = "V3.12.00";
    auto device = sim::installSimulatedDevice(setup);

    QLabel* state = fixture.window->headerBar()->connectionState();
    // Redrawn first so that the header's visibility is up to date before it is checked.
    fixture.redraw();
    EXPECT_EQ(fixture.window->windowTitle(), "Vexo Tools");
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->text(), "No device connected");

    fixture.window->headerBar()->connectButton()->click();
    ASSERT_FALSE(mainDialogs::loaderDialog.isNull());
    EXPECT_EQ(mainDialogs::loaderDialog->message(), "Connecting...");
    int highestProgress = 0;
    QStringList messages;
    // Samples the loader on each 5 ms tick for up to 10000 ms. It keeps the highest progress and
    // appends a message only when it differs from the last one, so messages holds the distinct
    // sequence. It stops once the state is COMSTATE_WAIT_ALIVE_RESP, which the test takes as the
    // end of the read.
    const bool read = fixture.clock.advanceUntil(
        [&] {
            // The loader is held by a QPointer and may already be deleted, so it is checked before
            // each use.
            if (!mainDialogs::loaderDialog.isNull()) {
                highestProgress = std::max(highestProgress, mainDialogs::loaderDialog->value());
                if (messages.isEmpty() || messages.last() != mainDialogs::loaderDialog->message()) {
                    messages << mainDialogs::loaderDialog->message();
                }
            }
            return screenConnection().currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP;
        },
        10000, 5);
    ASSERT_TRUE(read);
    EXPECT_GT(highestProgress, 50) << "the loader dialog showed the reading progress";
    EXPECT_EQ(messages, QStringList({"Connecting...", "Loading data. Please wait..."}));
    // 3000 ms lets the loader's close delay run out.
    fixture.clock.advance(3000);
    EXPECT_TRUE(mainDialogs::loaderDialog.isNull() || !mainDialogs::loaderDialog->isVisible())
        << "the loader dialog closed after reading";

    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::RECEIVER_NEXT_GEN);
    EXPECT_EQ(screenConnection().programData, device->image());
    EXPECT_EQ(screenConnection().serialNumber, "RX000012345");
    // The receiver's tabs replace the home tab, for five tabs in all.
    EXPECT_EQ(fixture.window->tabStrip()->count(), 5) << "the receiver's tabs replaced the home tab alone";
    const QString title = fixture.window->windowTitle();
    // Only the start and the end of the title are fixed: the name and an en dash, then the serial
    // number in parentheses.
    EXPECT_TRUE(title.startsWith("Vexo Tools \u2013 ") && title.endsWith(" (RX000012345)"))
        << title.toStdString();
    EXPECT_FALSE(state->isVisible());

    fixture.window->headerBar()->breakButton()->click();
    fixture.clock.advance(1000);
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(fixture.window->tabStrip()->count(), 5) << "the tabs stay after Break";
    EXPECT_TRUE(state->isVisible()) << "the header says no device is connected";
    EXPECT_EQ(state->text(), "No device connected");
    EXPECT_EQ(fixture.window->windowTitle(), "Vexo Tools");
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_DISCONNECT);
    // Passes whether the port object is gone or only closed.
    EXPECT_FALSE(screenConnection().serialPort && screenConnection().serialPort->isOpen());
}

TEST(ConnectFlow, ClosingTheConnectingDialogEndsTheSearchAsBreakDoes) {
    WindowFixture fixture;
    sim::SimulatedDeviceSetup setup;
    // A silent device never answers, so the search keeps sending init frames.
    setup.faults.silent = true;
    auto device = sim::installSimulatedDevice(setup);
    fixture.window->headerBar()->connectButton()->click();
    fixture.clock.advance(1000);
    ASSERT_FALSE(mainDialogs::loaderDialog.isNull());
    // A non-zero count of CMD_INIT frames shows the search is running before it is cancelled.
    ASSERT_GT(device->receivedCount(frames::CMD_INIT), 0) << "the search runs";

    mainDialogs::loaderDialog->findChild<QToolButton*>("cancelMark")->click();
    fixture.clock.advance(1000);
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(fixture.window->headerBar()->connectionState()->text(), "No device connected");
    // The count after cancelling must not grow over the next 30000 ms.
    const int requests = device->receivedCount(frames::CMD_INIT);
    fixture.clock.advance(30000);
    EXPECT_EQ(device->receivedCount(frames::CMD_INIT), requests) << "no search runs on unseen";
    EXPECT_FALSE(screenConnection().serialPort && screenConnection().serialPort->isOpen());
}

// A new laptop: the adapter is there, the user is not yet in "dialout". The connecting dialog
// names the adapter and gives the remedy instead of a port that did not answer.
TEST(ConnectFlow, TheConnectingDialogNamesTheAdapterAndTheRemedyForAPortTheUserMayNotOpen) {
    WindowFixture fixture;
    auto& ports = sim::installSimulatedPorts();
    // The port refuses with AccessDenied, and describe() supplies the product and manufacturer
    // that the detail text names.
    ports.addRefusingPort("/dev/ttyUSB0", PortOpenError::Reason::AccessDenied);
    SerialPortInfo adapter;
    adapter.name = "/dev/ttyUSB0";
    adapter.manufacturer = "FTDI";
    adapter.product = "FT232R USB UART";
    ports.describe(adapter);
    fixture.window->headerBar()->connectButton()->click();
    // 20000 ms gives the search time to try the port and report the refusal.
    fixture.clock.advance(20000);
    ASSERT_FALSE(mainDialogs::loaderDialog.isNull());
    EXPECT_TRUE(mainDialogs::loaderDialog->isVisible());
    EXPECT_EQ(
        mainDialogs::loaderDialog->detail(),
        "Trying port FT232R USB UART (FTDI) \u2014 /dev/ttyUSB0 ...\n"
        "FT232R USB UART (FTDI) \u2014 /dev/ttyUSB0: permission denied. Your user account may use serial "
        "ports "
        "only as a member of the group \"dialout\": run  sudo usermod -aG dialout $USER  in a terminal, then "
        "log out and log in again.");
    // Shown whole, however the long line wraps.
    QApplication::processEvents();
    // The label must be at least as tall as heightForWidth at its width, so the wrapped text is
    // not clipped, and its bottom must stay inside the dialog's contents.
    auto* detail = mainDialogs::loaderDialog->findChild<QLabel*>("progressDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
    EXPECT_LE(detail->geometry().bottom(), mainDialogs::loaderDialog->contentsRect().bottom());
    // A refused port does not end the connection attempt.
    EXPECT_TRUE(screenConnection().connectionActive) << "the search goes on";
}
