/*
 * Drives the receiver settings tab of a simulated two-relay receiver from end to end: it edits
 * fields, presses Store, confirms the change list, then watches the saving dialog and the device's
 * memory. SaveFixture wraps the page session and adds the Store and Write clicks. SaveWatch is
 * polled inside the simulated clock's advanceUntil loop, so it records the dialog's progress and
 * text before the dialog closes. One test covers the full save and a read-back after reconnecting.
 * The others cover refusals, where an alert appears and the checks expect no set-data frame at the
 * device.
 */
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "device_session.h"
#include "link/connection.h"
#include "link/frames.h"
#include "model/receiver_settings.h"
#include "receiver_fixture.h"
#include "ui/settings_receiver_tab.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace settingsTab;

namespace {

// Byte positions in the receiver image, used to build the memory a save should leave. nameWidth is
// the fixed width that the receiver name is padded to with spaces.
constexpr int volumeOffset = 610;
constexpr int redLedOffset = 612;
constexpr int nameWidth = 16;

// Code 9 selects the two-relay receiver in the simulator. The faults pass through, so a test can
// make the device misbehave, for example by never acknowledging.
sim::SimulatedDeviceSetup twoRelayReceiver(sim::SimFaults faults) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 9;
    setup.faults = faults;
    return setup;
}

// A technician's session on the receiver settings tab of a simulated two-relay receiver.
struct SaveFixture : SettingsPageSession {
    explicit SaveFixture(sim::SimFaults faults = {})
        : SettingsPageSession(twoRelayReceiver(faults), PageKind::ReceiverSettings) {}

    // Store only opens the change list: the first test checks that no set-data frame has been sent
    // at this point.
    void pressStore() { QTest::mouseClick(find<QPushButton>("frm_store"), Qt::LeftButton); }
    // Store, then "Write" in the change list.
    void pressStoreAndWrite() {
        pressStore();
        confirmWrite();
    }
};

// What the saving dialog showed until it closed.
struct SaveWatch {
    // Starts at -1, so a dialog that never showed a value can be told apart from one that stayed
    // at 0.
    int highest = -1;
    bool showedDone = false;
    // Latched by the |= in look() once the dialog is seen closed while no "Done!" text has been
    // seen.
    bool closedBeforeDone = false;
    QString doneText;
    // A null guarded pointer means the dialog was deleted; a hidden dialog also counts as closed.
    bool closed() const {
        return mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible();
    }
    void look() {
        // Uses the Done flag from earlier polls, so a dialog that closes after showing Done is not
        // counted as closing early.
        closedBeforeDone |= closed() && !showedDone;
        if (!closed()) {
            highest = std::max(highest, mainDialogs::saveProgressDialog->value());
            showedDone |= mainDialogs::saveProgressDialog->message().startsWith("Done!");
            // Overwritten on every poll while the dialog is open, so it ends up holding the last
            // message shown.
            doneText = mainDialogs::saveProgressDialog->message();
        }
    }
};

} // namespace

// Changes three fields and saves, then reconnects and reads back, which shows that the device
// holds the new values and not just the page.
TEST(ReceiverSettingsSave, StoredSettingsReachTheDeviceAndComeBackAfterReconnecting) {
    SaveFixture session;
    ConsoleCapture console;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    ASSERT_EQ(session.find("volumeField")->text(), QString::number(session.original[volumeOffset]));

    session.retype("volumeField", "7");
    session.retype("devNameField", "Lobby");
    auto* redLed = session.find<QRadioButton>("frm_rbRedLedContinously");
    // Clicks at x 8 and mid-height rather than at the widget centre, which QTest uses by default.
    QTest::mouseClick(redLed, Qt::LeftButton, {}, QPoint(8, redLed->height() / 2));
    session.pressStore();
    QDialog* changes = openDialog("changeListDialog");
    ASSERT_NE(changes, nullptr) << "the changes are shown before anything is sent";
    QStringList listed;
    auto* list = changes->findChild<QListWidget*>("changeList");
    for (int i = 0; i < list->count(); ++i) {
        listed << list->item(i)->text();
    }
    // Volume and red LED were set to what the device already holds: only the name changes.
    const QStringList expectedChanges{"Receiver name: 'Care home east' -> 'Lobby'"};
    EXPECT_EQ(listed, expectedChanges);
    // Showing the change list must not send any set-data frame yet.
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    ASSERT_TRUE(confirmWrite());
    ASSERT_FALSE(mainDialogs::saveProgressDialog.isNull());
    EXPECT_TRUE(mainDialogs::saveProgressDialog->isVisible());
    EXPECT_TRUE(console.contains("Save button pressed!"));

    SaveWatch watch;
    // Steps 5 simulated ms at a time for up to 20000 ms; the lambda records the dialog at each
    // step and stops once Done appears.
    ASSERT_TRUE(session.clock.advanceUntil(
        [&] {
            watch.look();
            return watch.showedDone;
        },
        20000, 5));
    EXPECT_EQ(watch.highest, 100);
    EXPECT_EQ(watch.doneText, "Done! verified") << "the write was read back and matched";
    EXPECT_FALSE(watch.closedBeforeDone) << "the dialog stays until the device confirmed the last block";
    EXPECT_TRUE(console.contains("Save programming completed!"));
    // A finished dialog lingers for closeDelayMs; advancing exactly that long must close it.
    session.clock.advance(ProgressDialog::closeDelayMs);
    EXPECT_TRUE(watch.closed()) << "the finished dialog closes itself";
    EXPECT_EQ(session.alertMessage(), "");
    // Runs due timers and pending Qt events so the window title can pick up the saved name.
    session.clock.runDue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.window->windowTitle().contains("Lobby"))
        << session.window->windowTitle().toStdString();
    EXPECT_FALSE(session.window->windowTitle().contains("Care home east"));

    // The expected image is the one that was read, with volume 7, red LED 1, and "Lobby" padded
    // with 11 spaces to fill the 16-byte name.
    QByteArray expected = session.original;
    expected[volumeOffset] = 7;
    expected[redLedOffset] = 1;
    expected.replace(fixture::receiverNameOffset, nameWidth,
                     QByteArray("Lobby").leftJustified(nameWidth, ' '));
    EXPECT_EQ(session.device->image(), expected) << "exactly the changed bytes reached the device's memory";

    // While disconnected, the shared page state is set to stale values. The checks after
    // reconnecting can then pass only if the read refills the state from the device.
    session.breakConnection();
    ASSERT_FALSE(screenConnection().connectionActive);
    volumeController().setText("2");
    devNameController().setText("stale");
    _redLedButton = RedLedButton::ledOnBuzzer;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    EXPECT_EQ(session.find("volumeField")->text(), "7");
    EXPECT_EQ(session.find("devNameField")->text(), "Lobby");
    EXPECT_TRUE(session.find<QRadioButton>("frm_rbRedLedContinously")->isChecked());
}

// With neverAcknowledge set, the device confirms no block. The save must end with an alert, no
// Done, and the connection marked inactive.
TEST(ReceiverSettingsSave, AnUnconfirmedBlockAlertsAndTheDialogClosesWithoutDone) {
    sim::SimFaults faults;
    faults.neverAcknowledge = true;
    SaveFixture session(faults);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.retype("volumeField", "3");
    session.pressStoreAndWrite();
    ASSERT_FALSE(mainDialogs::saveProgressDialog.isNull());

    SaveWatch watch;
    // Polls in 5 ms steps and stops as soon as any alert text appears, within 30000 simulated ms.
    ASSERT_TRUE(session.clock.advanceUntil(
        [&] {
            watch.look();
            return !session.alertMessage().isEmpty();
        },
        30000, 5));
    EXPECT_TRUE(session.alertMessage().contains("did not confirm")) << session.alertMessage().toStdString();
    EXPECT_FALSE(watch.showedDone);
    EXPECT_LT(watch.highest, 100);
    EXPECT_TRUE(watch.closed()) << "no saving dialog waits behind the alert";
    EXPECT_FALSE(screenConnection().connectionActive);
}

TEST(ReceiverSettingsSave, AValueThatCannotBeStoredAlertsAndSendsNothing) {
    SaveFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    volumeController().setText("9x"); // typing cannot give this; another editor of the state can
    session.pressStore();
    // One simulated second lets deferred save work run, so any send would show up in the frame
    // count.
    session.clock.advance(1000);

    EXPECT_TRUE(session.alertMessage().contains(I18Manager::getString("frm_lbBuzzerVol")))
        << session.alertMessage().toStdString();
    SaveWatch watch;
    EXPECT_TRUE(watch.closed()) << "no saving dialog stays behind";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(screenConnection().programData, session.original) << "programData is left as it was";
}

// 99 lies outside the 5 to 60 range that the alert names, so the save is refused at Store and the
// device image stays as it was read.
TEST(ReceiverSettingsSave, AManDownDelayOutsideItsHintIsRefusedBeforeAnythingIsSent) {
    SaveFixture session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    session.retype("manDownDelayField", "99");
    session.pressStore();
    session.clock.advance(1000);

    EXPECT_EQ(session.alertMessage(), "Man-down delay: 99 is outside the range 5 to 60. Nothing was stored.");
    EXPECT_TRUE(SaveWatch().closed()) << "no saving dialog and no \"Done!\"";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(session.device->image(), session.original);
}
