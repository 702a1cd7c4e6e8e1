#include "core/main_state.h"
#include "device_session.h"
#include "link/communication.h"
#include "link/firmware_states.h"
#include "ui/header_bar.h"
#include "ui/update_tab.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A technician picks a file on the update tab, presses Update, watches the bar fill and the
// connection end; the simulated boot loader's file equals the one chosen.
TEST(UpdateTab, BrowseAndUpdateSendTheFileAndTheBarFills) {
    QTemporaryDir folder;
    const QString firmwarePath = folder.filePath("RX_NG.EFW");
    QByteArray firmware(64 * 40 + 17, '\0');
    for (int i = 0; i < firmware.size(); ++i) {
        firmware[i] = static_cast<char>(i * 13);
    }
    writeFileBytes(firmwarePath, firmware);
    sim::SimulatedDeviceSetup setup;
    setup.code = 8;
    setup.firmwareFile = folder.filePath("received.bin");
    DeviceSession fixture(setup);
    fixture.chooser.openAnswer = firmwarePath;

    fixture.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(fixture.clock.advanceUntil(
        [] { return communication::_currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP; }, 10000, 5));
    fixture.clock.advance(3000);
    TabPage* page = fixture.window->page(PageKind::Update);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(fixture.window->tabStrip()->tabText(fixture.window->pageArea()->indexOf(page)), "Update");

    page->findChild<QPushButton*>("updateButton")->click();
    EXPECT_TRUE(fixture.alertMessage().startsWith("Choose a firmware file")) << fixture.alertMessage().toStdString();
    openDialog("alertDialog")->accept();

    page->findChild<QPushButton*>("browseButton")->click();
    EXPECT_EQ(fixture.chooser.extensions, QStringList{"EFW"});
    EXPECT_EQ(page->findChild<QLabel*>("chosenFile")->text(), "RX_NG.EFW  (2,577 bytes)");

    page->findChild<QPushButton*>("updateButton")->click();
    int midway = 0;
    ASSERT_TRUE(fixture.clock.advanceUntil(
        [&] {
            const int value = fixture.window->page(PageKind::Update)->findChild<QProgressBar*>()->value();
            if (value > 0 && value < 1000) {
                midway = value;
            }
            return !communication::workLoopRunning();
        },
        20000, 2));
    fixture.redraw();
    EXPECT_GT(midway, 0) << "the bar moved during the update";
    EXPECT_EQ(fixture.window->page(PageKind::Update)->findChild<QProgressBar*>()->value(), 1000);
    EXPECT_EQ(fixture.alertMessage(), I18Manager::getString("txtFirmwareFinished"));
    EXPECT_FALSE(mainModule::connectionActive);
    EXPECT_EQ(readFileBytes(setup.firmwareFile), firmware.leftJustified(64 * 41, static_cast<char>(0xFF)));
}
