/*
 * Tests saveWithProgress, which takes the window and an encoder callback. It refuses with an alert
 * when no device has been read or no backup of the device could be kept. Otherwise it shows the
 * change list and runs the encoder only after Write. The encoder's return value decides whether
 * the progress dialog goes on to send data or closes. The tests drive a simulated device through
 * the header bar's connect button and the fake clock.
 */
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/work_loop.h"
#include "ui/header_bar.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"
#include "ui_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(SaveDialog, WithoutAReadDeviceAnAlertExplainsAndNothingIsEncoded) {
    WindowFixture fixture;
    bool encoded = false;
    // The assignment inside the lambda records whether the encoder was ever called.
    EXPECT_FALSE(saveWithProgress(fixture.window.get(), [&] { return encoded = true; }));
    EXPECT_FALSE(encoded);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull());
    EXPECT_NE(openDialog("alertDialog"), nullptr);
}

TEST(SaveDialog, OpensForAReadDeviceAndClosesWhenTheEncoderStoredNothing) {
    WindowFixture fixture;
    sim::installSimulatedDevice({});
    fixture.window->headerBar()->connectButton()->click();
    // Waits up to 10000 simulated ms, in 5 ms steps, for the read to finish.
    ASSERT_TRUE(fixture.clock.advanceUntil(deviceReadyForSave, 10000, 5));

    // True means the change list was shown; the encoder returning false stands for an encoding
    // error.
    EXPECT_TRUE(saveWithProgress(fixture.window.get(), [] { return false; })) << "waits for Write";
    ASSERT_TRUE(confirmWrite());
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible())
        << "no saving dialog stays behind after an encoding error";

    // This encoder stores the connection's programming data, so the save goes on to send and the
    // dialog reaches 100.
    EXPECT_TRUE(saveWithProgress(fixture.window.get(), [] {
        screenConnection().saveProgrammingData();
        return true;
    }));
    ASSERT_TRUE(confirmWrite());
    ASSERT_FALSE(mainDialogs::saveProgressDialog.isNull());
    EXPECT_EQ(mainDialogs::saveProgressDialog->message(), "Saving data. Please wait...");
    ASSERT_TRUE(
        fixture.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 10000, 5));
    fixture.clock.advance(ProgressDialog::closeDelayMs);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible());
}

// Without a whole backup of what the device holds (its backups folder cannot be made), a save is
// refused before the change list: nothing is encoded or sent, and the alert says why.
TEST(SaveDialog, WithoutABackupOfWhatTheDeviceHoldsASaveIsRefused) {
    WindowFixture fixture;
    // A plain file at the backups path makes creating that folder fail.
    QDir().mkpath(fixture.documents.path() + "/Vexo");
    writeFileBytes(fixture.documents.path() + "/Vexo/backups", "a file where the folder belongs");
    auto device = sim::installSimulatedDevice({});
    fixture.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(fixture.clock.advanceUntil(deviceReadyForSave, 10000, 5));
    // The read has already raised alerts about the missing backup; dismissing them leaves the
    // save's own alert for the checks below.
    while (QDialog* alert = openDialog("alertDialog")) {
        alert->accept(); // the read's: no backup could be kept
    }

    bool encoded = false;
    EXPECT_FALSE(saveWithProgress(fixture.window.get(), [&] { return encoded = true; }));
    EXPECT_FALSE(encoded);
    EXPECT_EQ(openDialog("changeListDialog"), nullptr);
    QDialog* alert = openDialog("alertDialog");
    ASSERT_NE(alert, nullptr);
    auto* message = alert->findChild<QLabel*>("alertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith("Nothing was written")) << message->text().toStdString();
    // Time passes so that any send would be counted.
    fixture.clock.advance(2000);
    EXPECT_EQ(device->receivedCount(frames::CMD_SET_DATA), 0);
}
