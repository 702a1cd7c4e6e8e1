/*
 * Tests the check after a write. With the check on, a save writes the image, reads the whole
 * device back and compares the two. A matching read back completes the save; a differing byte
 * gives one alert naming only the changed fields, and the connection stays. VerifiedWrite builds
 * each case in a fixed order: install the simulated device with its faults, connect and read, edit
 * programData, turn the check on, open the save dialog, save, and advance the manual clock until a
 * save completes. Counting CMD_GET_DATA frames shows whether the read back ran: 13 for one read, 2
 * * 13 with the check.
 */
#include "../link/link_fixture.h"
#include "core/setting_switches.h"
#include "device/device_image.h"
#include "device/programming.h"
#include "link/frames.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Reads the receiver, changes the name of transmitter 1 and the device name in programData
// and writes it with the check after the write on.
struct VerifiedWrite {
    // Members are built in declaration order, so documents and link exist before installDevice
    // runs. An empty fault text gives a device without faults; "alter:0" is one such text used
    // below.
    explicit VerifiedWrite(const QString& faults = {}) : device(installDevice(3, sim::parseFaults(faults))) {
        EXPECT_TRUE(link.connectAndRead());
        // Offset 0 is the start of transmitter 1's name and 631 the start of the device name. The
        // alter:0 case relies on byte 0 now holding 'C'.
        screenConnection().programData.replace(0, 8, "Checked ");
        screenConnection().programData.replace(631, 8, "Ward 9  ");
        // Kept so the device's image can be compared with what was sent.
        written = screenConnection().programData;
        screenConnection().verifyAfterWrite = true;
        link.dialogs->saveOpen = true;
        screenConnection().saveProgrammingData();
        // Advances simulated time until a save completes, up to 30000. With the check on, the read
        // back runs before that completion.
        EXPECT_TRUE(link.clock.advanceUntil([this] { return link.savesCompleted > 0; }, 30000));
    }
    TemporaryDocuments documents;
    LinkFixture link;
    std::shared_ptr<sim::SimulatedDevice> device;
    QByteArray written;
};

} // namespace

TEST(VerifyAfterWrite, AMatchingReadBackCompletesTheSaveAsVerified) {
    VerifiedWrite save;
    EXPECT_TRUE(save.link.dialogs->alerts.isEmpty());
    EXPECT_EQ(save.link.dialogs->saveClosedCompleted, true);
    // 13 GET_DATA frames for the read after connecting, plus 13 for the read back.
    EXPECT_EQ(save.device->receivedCount(frames::CMD_GET_DATA), 2 * 13) << "one read back after the write";
    const QList<int>& progress = save.link.dialogs->saveProgress;
    // Progress never goes back: writing ends at 50 and the read back fills up to at least 95.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(progress.contains(50)) << "writing is the first half";
    EXPECT_GE(progress.last(), 95);
    EXPECT_LT(progress.last(), 100) << "only the completion after the read back shows 100";
    // The first 768 bytes cover both edited fields, at 0 and 631.
    EXPECT_EQ(deviceImage::lastKnown().left(768), save.written.left(768));
    EXPECT_EQ(save.link.state(), SerialStates::COMSTATE_CONNECTED);
}

TEST(VerifyAfterWrite, ADeviceThatStoresAByteChangedIsAnAlertNamingTheField) {
    VerifiedWrite save("alter:0"); // the first byte of block 0: the name of transmitter 1
    ASSERT_EQ(save.link.dialogs->alerts.size(), 1);
    const QString alert = save.link.dialogs->alerts.first();
    EXPECT_TRUE(alert.contains("Transmitter 1: name")) << alert.toStdString();
    EXPECT_FALSE(alert.contains("Device name")) << "only the fields that differ";
    EXPECT_EQ(save.link.dialogs->saveClosedCompleted, false);
    // The fault stores the first byte inverted, so the device holds ~'C' where "Checked " was
    // written. lastKnown reports that stored byte, not the written one.
    EXPECT_EQ(deviceImage::lastKnown().at(0), static_cast<char>(~'C')) << "what the device really holds";
    EXPECT_EQ(save.link.state(), SerialStates::COMSTATE_CONNECTED) << "the connection stays";
}

TEST(VerifyAfterWrite, WithoutTheCheckTheWriteEndsAtTheLastAcknowledgement) {
    TemporaryDocuments documents;
    LinkFixture link;
    auto device = installDevice(3, sim::parseFaults("alter:0"));
    ASSERT_TRUE(link.connectAndRead());
    screenConnection().verifyAfterWrite = false;
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 30000));
    // Only the 13 frames of the first read: without a read back the altered byte goes unnoticed,
    // so no alert appears.
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), 13);
    EXPECT_TRUE(link.dialogs->alerts.isEmpty());
}

TEST(VerifyAfterWrite, TheSettingIsOnByDefaultAndTheSaveButtonsFollowIt) {
    TemporaryDocuments documents;
    // Read with a fresh documents folder before any store, so this is the default.
    EXPECT_TRUE(settingSwitches::isOn(settingSwitches::verifyAfterWrite));
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    settingSwitches::store(settingSwitches::verifyAfterWrite, false);
    // Each save from the screens takes the setting as stored at that moment: 13 frames in total
    // after the first save, 26 after the second.
    ASSERT_TRUE(saveProgrammingFromScreens());
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 30000));
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), 13);

    settingSwitches::store(settingSwitches::verifyAfterWrite, true);
    ASSERT_TRUE(saveProgrammingFromScreens());
    // The counter still holds the first save, so this waits for a second one.
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 1; }, 30000));
    EXPECT_EQ(device->receivedCount(frames::CMD_GET_DATA), 2 * 13);
}
