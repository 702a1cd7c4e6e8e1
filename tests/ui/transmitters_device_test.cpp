/*
 * Drives the transmitters tab against a simulated receiver over the link, with time moved only by
 * the fixture's manual clock. ConnectedReceiver connects through the header bar's button, waits
 * until the device is ready for a save, and shows the tab. Its two helpers wait for each learn
 * command before injecting the device's report, or run a whole save through the change list and
 * progress dialog. The tests follow learn buttons in boxes and dialogs, a language switch, edits
 * reaching the device image, a row that fails to encode, and a learn refused because another box
 * holds the ID.
 */
#include "link/frames.h"
#include "link/work_loop.h"
#include "model/transmitter.h"
#include "transmitters_fixture.h"
#include "ui/main_menu.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using fixture::text;
using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

// Byte stride of one transmitter slot in the device image: row n (1-based) starts at (n - 1) * 38,
// so row 2 starts at 38 and row 6 at 190.
constexpr int receiverSlotSize = 38;
// The simulated device never answers a learn by itself; each test puts the report it wants.
constexpr int neverMs = 3600 * 1000;

// The window connected, from its buttons, to the default simulated receiver (slots 0..4 hold
// transmitters, slots 5..15 are free standard slots), showing the transmitters tab.
struct ConnectedReceiver : TransmittersView {
    ConnectedReceiver() {
        sim::SimulatedDeviceSetup setup;
        setup.code = 3;
        setup.learnDelayMs = neverMs;
        device = sim::installSimulatedDevice(setup);
        window->headerBar()->connectButton()->click();
        // Polls every 5 ms for at most 10000 ms; ready stays false on a timeout, so every test
        // asserts it before touching the tab.
        ready = clock.advanceUntil(deviceReadyForSave, 10000, 5);
        // Runs past the progress dialog's close delay so the tab is shown with no dialog left over
        // from connecting.
        clock.advance(ProgressDialog::closeDelayMs);
        showTab();
    }

    // Once the learn command reached the device, it hears a transmitter for slot `rowNumber`
    // and reports it at its next answer.
    bool learnReportArrives(int rowNumber, quint32 wirelessId) {
        // Counts the CMD_LEARN frames expected so far, so the wait below matches only this learn
        // and not the frame of an earlier one; a test that injects its own report must raise it by
        // hand.
        ++learnCommands;
        // Returns false if the command has not reached the device within 1000 ms; no report is
        // injected then.
        if (!clock.advanceUntil([&] { return device->receivedCount(frames::CMD_LEARN) == learnCommands; },
                                1000, 5)) {
            return false;
        }
        // The report names the slot by rowNumber, the same 1-based number the boxes use.
        device->injectLearnReport(rowNumber, wirelessId, 0x12, 100);
        // The tab row is 0-based, so row 6 is tabRow(5); it counts as handled once it leaves WAIT,
        // within 5000 ms.
        const bool handled = clock.advanceUntil(
            [&] { return tabRow(rowNumber - 1).learnState != BntLearnEnum::WAIT; }, 5000, 5);
        // settle(0) delivers the posted events and deferred updates without moving the clock
        // further.
        settle(0);
        return handled;
    }

    // Presses the tab's save button, answers the change list with "Write" and runs until the
    // save dialog finished and closed.
    bool save() {
        barButton("saveButton")->click();
        confirmWrite();
        // If confirmWrite found no change list or the save never started, no progress dialog
        // exists and the save counts as failed.
        if (mainDialogs::saveProgressDialog.isNull()) {
            return false;
        }
        // A dialog that already closed counts as done, as does one that reached 100.
        const bool done = clock.advanceUntil(
            [] {
                return mainDialogs::saveProgressDialog.isNull() ||
                       mainDialogs::saveProgressDialog->value() == 100;
            },
            10000, 5);
        clock.advance(ProgressDialog::closeDelayMs);
        settle(0);
        return done;
    }

    std::shared_ptr<sim::SimulatedDevice> device;
    // Set only by the constructor, from the wait for deviceReadyForSave.
    bool ready = false;
    int learnCommands = 0;
};

} // namespace

TEST(TransmittersOnDevice, TheLearnButtonGoesThroughLearnWaitEraseAndFinish) {
    ConnectedReceiver receiver;
    ASSERT_TRUE(receiver.ready);
    // Row 6 is the first free slot of the default receiver, so its button starts as Learn.
    auto* learn = receiver.inBox<QPushButton>(6, "learnButton");
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->text(), text("btnLearn"));

    learn->click();
    EXPECT_EQ(learn->text(), text("btnWait"));
    // The report fills the ID field with upper-case hexadecimal and turns the button to Erase; no
    // alert appears because no other box holds this ID.
    ASSERT_TRUE(receiver.learnReportArrives(6, 0x5A3C21));
    learn = receiver.inBox<QPushButton>(6, "learnButton");
    EXPECT_EQ(receiver.inBox<QLineEdit>(6, "wiIdField")->text(), "5A3C21");
    EXPECT_EQ(learn->text(), text("btnErease"));
    EXPECT_EQ(openDialog("alertDialog"), nullptr);

    // Erase clears the ID to "0" at once and returns the button to Learn.
    learn->click();
    EXPECT_EQ(receiver.inBox<QLineEdit>(6, "wiIdField")->text(), "0");
    EXPECT_EQ(learn->text(), text("btnLearn"));

    QDialog* dialog = receiver.openTransmitterDialog(7);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("learnButton")->click();
    // Row 7 is tabRow(6); a learn started from the dialog puts the row in WAIT like the box button
    // does.
    EXPECT_EQ(tabRow(6).learnState, BntLearnEnum::WAIT);
    ASSERT_TRUE(receiver.learnReportArrives(7, 0x0B0C0D));
    dialog = openDialog("transmitterDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>("learnButton")->text(), "FINISH");
    // The dialog shows no leading zero: 0x0B0C0D is shown as "B0C0D".
    EXPECT_EQ(dialog->findChild<QLineEdit*>("wiIdField")->text(), "B0C0D");
    // While the row is in FINISH, the box's own button leaves the state as it is.
    receiver.inBox<QPushButton>(7, "learnButton")->click();
    EXPECT_EQ(tabRow(6).learnState, BntLearnEnum::FINISH) << "the box ignores FINISH";

    dialog->findChild<QPushButton*>("learnButton")->click();
    receiver.settle(0);
    EXPECT_EQ(openDialog("transmitterDialog"), nullptr) << "FINISH closes the dialog";
    EXPECT_EQ(receiver.inBox<QPushButton>(7, "learnButton")->text(), text("btnErease"));
    // Finishing from the dialog sends no CMD_LEARN_STOP to the device.
    EXPECT_EQ(receiver.device->receivedCount(frames::CMD_LEARN_STOP), 0);
}

TEST(TransmittersOnDevice, LearnButtonsTakeTheNewLanguageAtOnce) {
    ConnectedReceiver receiver;
    ASSERT_TRUE(receiver.ready);
    QAction* french = receiver.window->mainMenu()->languageAction(QString::fromUtf8("Français"));
    ASSERT_NE(french, nullptr);
    french->trigger();
    receiver.settle(0);
    // Row 1 holds a transmitter and shows Erase, row 6 is free and shows Learn; both labels follow
    // the new language without a redraw.
    EXPECT_EQ(receiver.inBox<QPushButton>(1, "learnButton")->text(), "Effacer");
    EXPECT_EQ(receiver.inBox<QPushButton>(6, "learnButton")->text(), "Programmer");
    QDialog* dialog = receiver.openTransmitterDialog(2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>("learnButton")->text(), "Effacer");
    // The title is the translated text with the row number filled in.
    EXPECT_EQ(dialog->windowTitle(), text("txtTransmitterTitle").arg(2));
}

TEST(TransmittersOnDevice, ANameAndAnAlarmLineChangedOnScreenReachTheDeviceMemoryOnSave) {
    ConnectedReceiver receiver;
    ASSERT_TRUE(receiver.ready);
    auto* name = receiver.inBox<QLineEdit>(2, "nameField");
    name->selectAll();
    QTest::keyClicks(name, "Night desk");

    QDialog* dialog = receiver.openTransmitterDialog(2);
    ASSERT_NE(dialog, nullptr);
    QComboBox* alarmType = dialog->findChild<QWidget*>("alarmLine1")->findChild<QComboBox*>("alarmTypeBox");
    ASSERT_EQ(alarmType->currentText(), text("frm_alarm_type_1"));
    const int message = alarmType->findText(text("frm_alarm_type_0"));
    alarmType->setCurrentIndex(message);
    // setCurrentIndex alone does not emit activated in Qt, so the signal the tab listens to is
    // emitted by hand.
    emit alarmType->activated(message);
    EXPECT_EQ(openDialog("alertDialog"), nullptr) << "the unused lines 2 and 3 do not clash";
    auto* time = dialog->findChild<QWidget*>("alarmLine1")->findChild<QLineEdit*>("alarmTimeField");
    time->clear();
    QTest::keyClicks(time, "45");
    // Closing the dialog from its close mark leaves the edits in the tab row, waiting for the
    // save.
    dialog->findChild<QAbstractButton*>("closeMark")->click();
    receiver.settle(0);

    ASSERT_TRUE(receiver.save());
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible());

    const QByteArray memory = receiver.device->image();
    // Row 2 lives in slot 1, so its bytes start at 38.
    const int slot = 1 * receiverSlotSize;
    // The name occupies 20 bytes, padded with spaces.
    EXPECT_EQ(memory.mid(slot, 20), QByteArray("Night desk").leftJustified(20, ' '));
    EXPECT_EQ(static_cast<quint8>(memory[slot + 27]), 0) << "alarm type of line 1";
    EXPECT_EQ(static_cast<quint8>(memory[slot + 29]), 45) << "alarm time of line 1";
}

TEST(TransmittersOnDevice, AnEncodingErrorShowsItsAlertAndNoProgressStaysBehind) {
    ConnectedReceiver receiver;
    ASSERT_TRUE(receiver.ready);
    const QByteArray before = receiver.device->image();
    tabRow(3).alarmTimeController2.setText("4 5"); // no field takes this; a bad row must not be sent
    // No confirmWrite here: the row fails before any change list is offered, and the alert is
    // shown instead.
    receiver.barButton("saveButton")->click();
    receiver.settle(0);
    EXPECT_NE(openDialog("alertDialog"), nullptr);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible());
    // Three seconds give any delayed send time to happen; still no CMD_SET_DATA frame arrives and
    // the image is byte for byte the same.
    receiver.clock.advance(3000);
    EXPECT_EQ(receiver.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(receiver.device->image(), before);
}

// A name saved in one box survives a learn in another box that the device refuses because it
// reports that box's transmitter, and the next save keeps it on the device.
TEST(TransmittersOnDevice, ARefusedLearnKeepsTheSavedNameOfTheBoxThatHoldsTheId) {
    ConnectedReceiver receiver;
    ASSERT_TRUE(receiver.ready);
    receiver.inBox<QPushButton>(6, "learnButton")->click();
    ASSERT_TRUE(receiver.learnReportArrives(6, 0x5A3C21));
    auto* name = receiver.inBox<QLineEdit>(6, "nameField");
    name->selectAll();
    QTest::keyClicks(name, "Kitchen");
    ASSERT_TRUE(receiver.save());
    // Row 6 is slot 5, so its name starts at 5 * 38 = 190.
    ASSERT_EQ(receiver.device->image().mid(5 * receiverSlotSize, 7), "Kitchen");

    receiver.inBox<QPushButton>(9, "learnButton")->click();
    ++receiver.learnCommands;
    // Done by hand instead of learnReportArrives, which would wait for row 9 to leave WAIT; here
    // the outcome is an alert.
    ASSERT_TRUE(receiver.clock.advanceUntil(
        [&] { return receiver.device->receivedCount(frames::CMD_LEARN) == receiver.learnCommands; }, 1000,
        5));
    receiver.device->injectLearnReport(9, 0x5A3C21, 0x12, 100);
    ASSERT_TRUE(receiver.clock.advanceUntil([] { return openDialog("alertDialog") != nullptr; }, 5000, 5));
    // The alert text is warning19 followed by the number of the row that already holds the ID.
    EXPECT_EQ(openDialog("alertDialog")->findChild<QLabel*>("alertMessage")->text(), text("warning19") + "6");
    openDialog("alertDialog")->close();
    receiver.settle(0);
    EXPECT_EQ(receiver.inBox<QLineEdit>(6, "nameField")->text().trimmed(), "Kitchen");
    EXPECT_EQ(receiver.inBox<QLineEdit>(6, "wiIdField")->text(), "5A3C21");

    // A second click during WAIT cancels the learn and returns tabRow(8) to LEARN.
    receiver.inBox<QPushButton>(9, "learnButton")->click(); // cancel
    EXPECT_EQ(tabRow(8).learnState, BntLearnEnum::LEARN);
    ASSERT_TRUE(receiver.save());
    EXPECT_EQ(receiver.device->image().mid(5 * receiverSlotSize, 20),
              QByteArray("Kitchen").leftJustified(20, ' '));
    // The ID lies 22 bytes into the slot, lowest byte first: 0x5A3C21 is stored as 21 3c 5a.
    EXPECT_EQ(receiver.device->image().mid(5 * receiverSlotSize + 22, 3).toHex(), "213c5a");
}
