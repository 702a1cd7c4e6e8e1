/*
 * Drives the window's update tab against a simulated device: connect, choose a firmware file
 * through the fake chooser, press Update, answer the question, then run the manual clock and check
 * the progress bar, the final alert, the connection state and the file the simulated boot loader
 * wrote. DeviceSession owns the window, clock, chooser and device. UpdateSession adds a temporary
 * folder and helpers that must run in order: connectAndChoose, then pressUpdate or
 * startAndRunAWhile. screenConnection() is shared state the tests read throughout, such as
 * fwBlockNo, chosenFirmware and connectionActive.
 */
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "device_session.h"
#include "link/connection.h"
#include "link/firmware_file.h"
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
    // 64 * 40 + 17 = 2,577 bytes, which is 40 whole blocks of 64 and a partial 41st; the label at
    // 185 and the padded comparison at 204 both depend on this size.
    QByteArray firmware(64 * 40 + 17, '\0');
    for (int i = 0; i < firmware.size(); ++i) {
        // A byte pattern that changes from byte to byte, so a dropped or misplaced block makes the
        // comparison at 204 fail.
        firmware[i] = static_cast<char>(i * 13);
    }
    writeFileBytes(firmwarePath, firmware);
    sim::SimulatedDeviceSetup setup;
    setup.code = 8;
    setup.firmwareFile = folder.filePath("received.bin");
    DeviceSession fixture(setup);
    fixture.chooser.openAnswer = firmwarePath;

    fixture.window->headerBar()->connectButton()->click();
    // Waits up to 10000 ms in 5 ms steps until the link waits for an alive response; the 3000 ms
    // after it let the window settle before the Update page is looked up.
    ASSERT_TRUE(fixture.clock.advanceUntil(
        [] { return screenConnection().currentSerialState == SerialStates::COMSTATE_WAIT_ALIVE_RESP; }, 10000,
        5));
    fixture.clock.advance(3000);
    TabPage* page = fixture.window->page(PageKind::Update);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(fixture.window->tabStrip()->tabText(fixture.window->pageArea()->indexOf(page)), "Update");

    // With no file chosen yet, Update only alerts. The alert has to be accepted, or the later
    // dialog lookups would find it still open.
    page->findChild<QPushButton*>("updateButton")->click();
    EXPECT_TRUE(fixture.alertMessage().startsWith("Choose a firmware file"))
        << fixture.alertMessage().toStdString();
    openDialog("alertDialog")->accept();

    page->findChild<QPushButton*>("browseButton")->click();
    EXPECT_EQ(fixture.chooser.extensions, QStringList{"EFW"});
    EXPECT_EQ(page->findChild<QLabel*>("chosenFile")->text(), "RX_NG.EFW  (2,577 bytes)");

    page->findChild<QPushButton*>("updateButton")->click();
    // confirmWrite returns false when no question is open, so the update only starts after its
    // question is answered.
    ASSERT_TRUE(confirmWrite()) << "the update asks first";
    int midway = 0;
    // The predicate is sampled every 2 ms for up to 20000 ms. It keeps any bar value strictly
    // between 0 and 1000 and ends when the work loop stops.
    ASSERT_TRUE(fixture.clock.advanceUntil(
        [&] {
            const int value = fixture.window->page(PageKind::Update)->findChild<QProgressBar*>()->value();
            if (value > 0 && value < 1000) {
                midway = value;
            }
            return !screenConnection().workLoopRunning();
        },
        20000, 2));
    // Runs the refresh the window requested, so the bar shows its final value.
    fixture.redraw();
    EXPECT_GT(midway, 0) << "the bar moved during the update";
    EXPECT_EQ(fixture.window->page(PageKind::Update)->findChild<QProgressBar*>()->value(), 1000);
    EXPECT_EQ(fixture.alertMessage(), I18Manager::getString("txtFirmwareFinished"));
    EXPECT_FALSE(screenConnection().connectionActive);
    // The device holds the file padded with 0xFF up to whole blocks: 2,577 bytes become 64 * 41 =
    // 2,624.
    EXPECT_EQ(readFileBytes(setup.firmwareFile), firmware.leftJustified(64 * 41, static_cast<char>(0xFF)));
}

namespace {

// A Next Gen. receiver connected and read in the window, an EFW file of 1001 blocks chosen on
// the update tab.
// Made before the session, whose simulated device writes into it.
struct FirmwareFolder {
    // Listed as the first base so the folder is built before DeviceSession and destroyed after it,
    // because the simulated device writes into it.
    QTemporaryDir folder;
};

struct UpdateSession : FirmwareFolder, DeviceSession {
    // By the time setupFor runs, the folder base is already constructed, so its path is valid
    // here.
    UpdateSession() : DeviceSession(setupFor(folder)) {}

    static sim::SimulatedDeviceSetup setupFor(const QTemporaryDir& dir) {
        sim::SimulatedDeviceSetup setup;
        setup.code = 8;
        setup.firmwareFile = dir.filePath("received.bin");
        return setup;
    }

    void connectAndChoose() {
        ASSERT_NO_FATAL_FAILURE(connectAndRead());
        // 64 * 1000 + 17 = 64,017 bytes, or 1001 blocks, the figures the question must show. The
        // file is long enough that the update is still running after the first 12 blocks.
        QByteArray firmware(64 * 1000 + 17, '\0');
        for (int i = 0; i < firmware.size(); ++i) {
            firmware[i] = static_cast<char>(i * 13);
        }
        chooser.openAnswer = folder.filePath("RX_NG.EFW");
        writeFileBytes(chooser.openAnswer, firmware);
        page = show(PageKind::Update);
        page->findChild<QPushButton*>("browseButton")->click();
        // An ASSERT in a void helper returns only from the helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(screenConnection().chosenFirmware);
    }

    void pressUpdate() { window->page(PageKind::Update)->findChild<QPushButton*>("updateButton")->click(); }

    // Starts the update and runs it until some blocks are in.
    void startAndRunAWhile() {
        pressUpdate();
        ASSERT_TRUE(confirmWrite());
        // Stops the clock once 12 blocks are in, so the update is midway when the test acts.
        ASSERT_TRUE(clock.advanceUntil([] { return screenConnection().fwBlockNo >= 12; }, 10000, 2));
    }

    // Redraws first; without it the bar would still show its value from the last refresh.
    int barValue() {
        redraw();
        return window->page(PageKind::Update)->findChild<QProgressBar*>()->value();
    }

    TabPage* page = nullptr;
};

// The update's question reuses the change-list dialog. An empty text means no question is open.
QString questionText() {
    QDialog* question = openDialog("changeListDialog");
    return question ? question->findChild<QLabel*>("changeListMessage")->text() : QString();
}

} // namespace

TEST(UpdateTab, TheQuestionBeforeAnUpdateNamesDeviceAndFileAndEnterDoesNotStartIt) {
    UpdateSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndChoose());
    session.pressUpdate();
    const QString question = questionText();
    for (const QString& part :
         {QString("Receiver Next Gen. with 1 relay"),
          QString("Serial number: ") + screenConnection().serialNumber.trimmed(),
          QString("Firmware version: ") + screenConnection().firmwareVersion.trimmed(),
          QString("Name: ") + mainModule::deviceNameController.text().trimmed(), QString("File: RX_NG.EFW"),
          QString("64,017 bytes, 1001 blocks"), QString("must stay powered and connected")}) {
        EXPECT_TRUE(question.contains(part)) << part.toStdString() << " in " << question.toStdString();
    }
    EXPECT_FALSE(screenConnection().serialNumber.trimmed().isEmpty());

    // Enter triggers the default button, which here is Cancel. The 3000 ms afterwards show that no
    // update command reached the device.
    pressEnterIn(openDialog("changeListDialog"));
    EXPECT_EQ(openDialog("changeListDialog"), nullptr) << "Enter answers with Cancel";
    session.clock.advance(3000);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_FWUPDATE), 0) << "nothing was started";
    EXPECT_FALSE(screenConnection().firmwareUpdateRunning());
}

TEST(UpdateTab, DisconnectDuringAnUpdateAsksThenEndsItAsAFailedUpdate) {
    UpdateSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndChoose());
    ASSERT_NO_FATAL_FAILURE(session.startAndRunAWhile());
    ASSERT_GT(session.barValue(), 0);

    // The first Break only asks. Cancelling keeps the update going, which the block count rising
    // within 500 ms proves.
    session.window->headerBar()->breakButton()->click();
    EXPECT_TRUE(questionText().contains("A firmware update is running")) << questionText().toStdString();
    openDialog("changeListDialog")->findChild<QPushButton*>("cancelButton")->click();
    const int blocksBefore = screenConnection().fwBlockNo;
    session.clock.advance(500);
    EXPECT_GT(screenConnection().fwBlockNo, blocksBefore) << "Cancel lets the update go on";

    // The second Break, when confirmed, stops the update and reports it as not finished. It also
    // resets the bar and drops the chosen file.
    session.window->headerBar()->breakButton()->click();
    ASSERT_TRUE(confirmWrite());
    session.clock.advance(500);
    EXPECT_EQ(session.alertMessage(), notFinishedText());
    EXPECT_FALSE(screenConnection().firmwareUpdateRunning());
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(session.barValue(), 0) << "no bar left standing";
    EXPECT_FALSE(screenConnection().chosenFirmware) << "the file belonged to that connection";
}

TEST(UpdateTab, TheCloseButtonDuringAnUpdateNeverQuitsSilently) {
    UpdateSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndChoose());
    ASSERT_NO_FATAL_FAILURE(session.startAndRunAWhile());

    // close() returns false while the question is pending, and the window stays shown.
    EXPECT_FALSE(session.window->close()) << "the close is held while the question is open";
    EXPECT_TRUE(session.window->isVisible());
    ASSERT_TRUE(questionText().contains("A firmware update is running"));
    pressEnterIn(openDialog("changeListDialog"));
    EXPECT_EQ(openDialog("changeListDialog"), nullptr);
    EXPECT_TRUE(screenConnection().firmwareUpdateRunning()) << "Enter keeps the update going";

    // A confirmed close stops the update, but the window stays visible so the not-finished alert
    // can be read.
    session.window->close();
    ASSERT_TRUE(confirmWrite());
    session.clock.advance(500);
    EXPECT_TRUE(session.window->isVisible()) << "the alert stays readable";
    EXPECT_EQ(session.alertMessage(), notFinishedText());
    EXPECT_FALSE(screenConnection().firmwareUpdateRunning());
    EXPECT_EQ(session.barValue(), 0);
}

TEST(UpdateTab, APdfRenamedToFirmwareIsRefusedWithAnAlert) {
    UpdateSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.chooser.openAnswer = session.folder.filePath("manual.EFW");
    // A file with a PDF header under an EFW name is refused as soon as it is browsed, so nothing
    // counts as chosen.
    writeFileBytes(session.chooser.openAnswer, QByteArray("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n1 0 obj"));
    TabPage* page = session.show(PageKind::Update);
    page->findChild<QPushButton*>("browseButton")->click();
    EXPECT_TRUE(session.alertMessage().contains("not firmware")) << session.alertMessage().toStdString();
    EXPECT_FALSE(screenConnection().chosenFirmware);
    EXPECT_EQ(page->findChild<QLabel*>("chosenFile")->text(), "No file chosen");
}

// An older receiver takes text firmware: a file whose lines are no records of a known format is
// named as such in the question; records are not; a line too long for the boot loader is
// refused when chosen.
TEST(UpdateTab, TheQuestionSaysWhenTextLinesAreNoKnownRecordsAndALongLineIsRefused) {
    QTemporaryDir folder;
    sim::SimulatedDeviceSetup setup;
    setup.code = 3;
    setup.firmwareFile = folder.filePath("received.txt");
    DeviceSession session(setup);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.show(PageKind::Update);
    const auto press = [&session](const char* button) {
        session.window->page(PageKind::Update)->findChild<QPushButton*>(button)->click();
    };
    const QString noRecords = I18Manager::getString("txtFirmwareNoRecords");
    ASSERT_FALSE(noRecords.isEmpty());
    // Each file and whether its question must contain the no-records text. Plain words and lines
    // of only spaces do; lines in the colon-prefixed record format do not.
    const struct {
        const char* file;
        QByteArray contents;
        bool named;
    } files[] = {
        {"words.FW", "hello world\r\n", true},
        {"spaces.FW2", "   \r\n   \r\n", true},
        {"records.FW", ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n", false},
    };
    for (const auto& f : files) {
        session.chooser.openAnswer = folder.filePath(f.file);
        writeFileBytes(session.chooser.openAnswer, f.contents);
        press("browseButton");
        ASSERT_TRUE(screenConnection().chosenFirmware) << f.file;
        press("updateButton");
        const QString question = questionText();
        ASSERT_FALSE(question.isEmpty()) << f.file;
        EXPECT_EQ(question.contains(noRecords), f.named) << f.file << ": " << question.toStdString();
        // Cancels each question so the next browse starts with no dialog open.
        openDialog("changeListDialog")->findChild<QPushButton*>("cancelButton")->click();
    }

    session.chooser.openAnswer = folder.filePath("long.FW");
    writeFileBytes(session.chooser.openAnswer, ":00000001FF\r\n" + QByteArray(1024 * 1024 - 13, 'A'));
    press("browseButton");
    EXPECT_TRUE(session.alertMessage().startsWith("Line 2 of the chosen file holds"))
        << session.alertMessage().toStdString();
    EXPECT_FALSE(screenConnection().chosenFirmware);
    // The long-line file was never chosen, so even after 3000 ms no update command reaches the
    // device.
    session.clock.advance(3000);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_FWUPDATE), 0);
}
