// The window applies a site's transmitters to the connected pager: nothing is sent until the
// normal Save, whose change list names the rows; after it the device holds them.
#include "device/device_image.h"
#include "device/programming.h"
#include "device/site_apply.h"
#include "device_session.h"
#include "image/image_fields.h"
#include "image/pager_layout.h"
#include "image/receiver_layout.h"
#include "model/pager_settings.h"
#include "model/transmitter.h"
#include "sim/default_images.h"

#include <gtest/gtest.h>

namespace {

sim::SimulatedDeviceSetup pagerSetup() {
    sim::SimulatedDeviceSetup setup;
    setup.code = 5; // a pager of 16 (serial PG16...)
    return setup;
}

} // namespace

TEST(SiteApplyInWindow, TheSitesTransmittersAreSavedWithTheirChangeListAndKeepTheUsersEdits) {
    DeviceSession session(pagerSetup());
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    settingsTabPager::setDeviceName("Ward 9"); // unsaved work of the technician's
    const siteTransmitters::DeviceImage receiver{
        "RC00A104711", DeviceType::RECEIVER, 3, sim::defaultsForCode(3).image, {}};
    const siteTransmitters::SiteList site = siteTransmitters::unionOf({receiver});
    const int writesBefore = session.device->receivedCount(frames::CMD_SET_DATA);

    const siteTransmitters::Applied applied = applySiteToOpenImage(site);
    EXPECT_EQ(applied.renamed, QList<int>{1});
    EXPECT_EQ(applied.added, (QList<int>{7, 8, 9, 10}));
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), writesBefore) << "nothing sent yet";
    EXPECT_EQ(transmittersTab::currentTransmitters()[6].wiId, "4d5e6f") << "the screens show the new rows";

    QStringList changes;
    for (const FieldChange& change : deviceImage::pendingChanges()) {
        changes << change.text();
    }
    EXPECT_TRUE(changes.contains("Transmitter 1, Name 'Room 3 call' -> 'Room 12 bed'"))
        << changes.join('\n').toStdString();
    EXPECT_TRUE(changes.contains("Transmitter 7, Wireless ID 0 -> 4D5E6F"))
        << changes.join('\n').toStdString();
    EXPECT_EQ(changes.filter("Ward 9").size(), 1) << changes.join('\n').toStdString();

    ASSERT_TRUE(saveWithProgress(session.window.get(), readPagerProgrammingFromScreen));
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(session.waitForSaved());
    const QByteArray held = session.device->image();
    EXPECT_EQ(held.mid(pagerLayout::nameStart(0), 11), "Room 12 bed");
    EXPECT_EQ(held.mid(pagerLayout::entryStart(9), 4), QByteArray::fromHex("65432102"));
    EXPECT_EQ(held.mid(pagerLayout::settingsFields()[pagerLayout::deviceName].offset, 6), "Ward 9");
}

namespace {

// The identification code of the connected receiver: 8 has one relay, 9 two.
class SiteApplyRelays : public testing::TestWithParam<int> {};

} // namespace

// The window hands the connected receiver's identification code to the checks: a site row on the
// second relay is added to a receiver with two relays and refused by one with a single relay.
TEST_P(SiteApplyRelays, ARowOnTheSecondRelayIsAddedOnlyWhereTheReceiverHasIt) {
    using namespace receiverLayout;
    const auto put = [](QByteArray& image, size_t field, quint32 number) {
        FieldValue value;
        value.number = number;
        writeField(image, slotStart(0), slotFields()[field], value);
    };
    siteTransmitters::DeviceImage reference{
        "RC00A900001", DeviceType::RECEIVER_NEXT_GEN, 9, sim::defaultsForCode(9).image, {}};
    put(reference.image, slotWiId, 0x777777); // an ID the connected receiver lacks
    put(reference.image, lineField(0, lineRelay), 2);
    const siteTransmitters::SiteList site = siteTransmitters::unionOf({reference});

    sim::SimulatedDeviceSetup setup;
    setup.code = GetParam();
    DeviceSession session(setup);
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const siteTransmitters::Applied applied = applySiteToOpenImage(site);
    QStringList refused;
    for (const siteTransmitters::NotApplied& left : applied.notApplied) {
        refused << left.wiIdText;
    }
    if (GetParam() == 8) {
        EXPECT_EQ(refused, QStringList{"777777"});
        return;
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join(' ').toStdString();
    ASSERT_FALSE(applied.added.isEmpty());
    const FieldValues row = readFields(applied.image, slotStart(applied.added.first() - 1), slotFields());
    EXPECT_EQ(row[slotWiId].number, 0x777777U);
    EXPECT_EQ(row[lineField(0, lineRelay)].number, 2U);
}

INSTANTIATE_TEST_SUITE_P(Receivers, SiteApplyRelays, testing::Values(8, 9),
                         [](const testing::TestParamInfo<int>& receiver) {
                             return receiver.param == 8 ? std::string("OneRelay") : std::string("TwoRelays");
                         });
