#include "link/communication.h"
#include "link/work_loop.h"
#include "ui/header_bar.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"
#include "ui_fixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(SaveDialog, WithoutAReadDeviceAnAlertExplainsAndNothingIsEncoded) {
    WindowFixture fixture;
    bool encoded = false;
    EXPECT_FALSE(saveWithProgress(fixture.window.get(), [&] { return encoded = true; }));
    EXPECT_FALSE(encoded);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull());
    EXPECT_NE(openDialog("alertDialog"), nullptr);
}

TEST(SaveDialog, OpensForAReadDeviceAndClosesWhenTheEncoderStoredNothing) {
    WindowFixture fixture;
    sim::installSimulatedDevice({});
    fixture.window->headerBar()->connectButton()->click();
    ASSERT_TRUE(fixture.clock.advanceUntil(deviceReadyForSave, 10000, 5));

    EXPECT_TRUE(saveWithProgress(fixture.window.get(), [] { return false; })) << "waits for Write";
    ASSERT_TRUE(confirmWrite());
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible())
        << "no saving dialog stays behind after an encoding error";

    EXPECT_TRUE(saveWithProgress(fixture.window.get(), [] {
        communication::saveProgrammingData();
        return true;
    }));
    ASSERT_TRUE(confirmWrite());
    ASSERT_FALSE(mainDialogs::saveProgressDialog.isNull());
    EXPECT_EQ(mainDialogs::saveProgressDialog->message(), "Saving data. Please wait...");
    ASSERT_TRUE(fixture.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 10000, 5));
    fixture.clock.advance(ProgressDialog::closeDelayMs);
    EXPECT_TRUE(mainDialogs::saveProgressDialog.isNull() || !mainDialogs::saveProgressDialog->isVisible());
}
