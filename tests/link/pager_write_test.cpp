// A write never changes a pager's logbook: the pager goes on logging events while it is
// connected, so the write sends only the blocks of its configuration and hands back the
// logbook bytes of the one block it shares with the logbook as the pager holds them then.
#include "image/logbook.h"
#include "link/frames.h"
#include "link/identification.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

namespace {

// Offset in the image of the two-byte event count; the write sends nothing from here on.
constexpr int countOffset = 4222;
// 4222 / 64 = 65 with 62 left over, so the count sits at bytes 62 and 63 of block 65, and blocks 0
// to 65 (66 blocks) make up the write.
constexpr int sharedBlock = countOffset / 64; // 65: configuration bytes, then the count
constexpr int defaultEvents = 26;

// Big-endian: the high byte comes first, so the bytes 0x00 0x1A give 26.
int eventCount(const QByteArray& image) {
    return (static_cast<quint8>(image.at(countOffset)) << 8) | static_cast<quint8>(image.at(countOffset + 1));
}

// The frames the device received from the index on, as "W0", "R65" ...
QStringList exchangeFrom(const sim::SimulatedDevice& device, qsizetype first) {
    QStringList names;
    for (qsizetype i = first; i < device.received().size(); ++i) {
        const QByteArray& frame = device.received().at(i).frame;
        const int code = static_cast<quint8>(frame.at(2));
        if (code == frames::CMD_SET_DATA || code == frames::CMD_GET_DATA) {
            // The command code is printed as a character; the expected lists below take SET_DATA
            // as "W" and GET_DATA as "R".
            names << QString(QChar(code)) + QString::number(static_cast<quint8>(frame.at(3)));
        }
    }
    return names;
}

// The parameter is the value given to verifyAfterWrite: whether the write is read back.
class PagerWrite : public testing::TestWithParam<bool> {};

} // namespace

// For codes 5, 7, 1 and 200 the device's record starts at the logbook count; for the other codes
// it starts at the image size, so nothing follows the written part.
TEST(PagerWriteLayout, TheLogbookStartsWhereTheWriteStops) {
    for (int code : {5, 7, 1, 200}) {
        EXPECT_EQ(identityForCode(code).deviceRecordStart, logbook::countOffset) << code;
    }
    for (int code : {3, 4, 6, 8, 9, 10}) {
        EXPECT_EQ(identityForCode(code).deviceRecordStart, identityForCode(code).imageSize) << code;
    }
}

TEST_P(PagerWrite, EventsLoggedAfterTheReadAndDuringTheWriteSurviveIt) {
    const bool verify = GetParam();
    LinkFixture link;
    auto device = installDevice(7);
    ASSERT_TRUE(link.connectAndRead());
    // These events are logged after the read, so the program's copy of the logbook is now out of
    // date.
    device->logEvents(3);
    // expected is the image as read, given the same edits as programData; the new name is padded
    // with spaces to fill its 16 bytes.
    QByteArray expected = screenConnection().programData;
    screenConnection().programData.replace(3152, 16, QByteArray("Changed name").leftJustified(16, ' '));
    screenConnection().programData.replace(
        4100, 4, "ABCD"); // a configuration byte of the block shared with the logbook
    expected.replace(3152, 16, screenConnection().programData.mid(3152, 16));
    expected.replace(4100, 4, "ABCD");

    screenConnection().verifyAfterWrite = verify;
    link.dialogs->saveOpen = true;
    const qsizetype first = device->received().size();
    screenConnection().saveProgrammingData();
    // Waiting for ten written blocks lets the next event be logged while the write is still
    // running.
    ASSERT_TRUE(
        link.clock.advanceUntil([&] { return device->receivedCount(frames::CMD_SET_DATA) >= 10; }, 10000));
    device->logEvents(1); // one more while the blocks go out
    // Snapshot after the fourth event: this is the logbook the write must leave alone.
    const QByteArray logged = device->image();
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 60000));

    const QByteArray stored = device->image();
    // 26 + 3 after the read + 1 during the write = 30.
    EXPECT_EQ(eventCount(stored), defaultEvents + 4);
    EXPECT_EQ(stored.mid(countOffset), logged.mid(countOffset)) << "the logbook as the pager holds it";
    EXPECT_EQ(stored.left(countOffset), expected.left(countOffset)) << "the configuration as written";

    // The expected exchange has 67 entries: W0 to W64, then R65 and W65.
    QStringList writes;
    for (int n = 0; n < sharedBlock; ++n) {
        writes << "W" + QString::number(n);
    }
    writes << "R" + QString::number(sharedBlock) << "W" + QString::number(sharedBlock);
    EXPECT_EQ(exchangeFrom(*device, first).mid(0, writes.size()), writes)
        << "blocks 0..64, then block 65 read just before it is written, and nothing of the logbook";
    // Only SET_DATA frames from the write are counted, since the earlier read sent none: 65 + 1 =
    // 66.
    EXPECT_EQ(device->receivedCount(frames::CMD_SET_DATA), sharedBlock + 1);

    const QList<int>& progress = link.dialogs->saveProgress;
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_GE(progress.size(), sharedBlock + 1);
    // Without a read back the 66 writes fill the whole bar; with one they fill half of it.
    EXPECT_EQ(progress.at(sharedBlock), verify ? 50 : 100) << "all 66 blocks written, one step each";
    EXPECT_GE(progress.last(), 99) << "the read back of the 191 blocks, when there is one, follows";
    // The first step is 100/66 or 50/66 of a percent, which the test expects to be 1 and 0.
    EXPECT_EQ(progress.first(), verify ? 0 : 1) << "a share of the 66 blocks written";
    EXPECT_TRUE(link.dialogs->alerts.isEmpty()) << link.dialogs->alerts.join('|').toStdString();
    EXPECT_EQ(link.dialogs->saveClosedCompleted, true);
    // The read back replaces programData, so its count is the pager's 30.
    if (verify) {
        EXPECT_EQ(eventCount(screenConnection().programData), defaultEvents + 4)
            << "the read back holds the pager's logbook";
    }
}

// The parameter names are used as suffixes in the test names.
INSTANTIATE_TEST_SUITE_P(Checked, PagerWrite, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& checked) {
                             return checked.param ? "ReadBack" : "Unchecked";
                         });

TEST(PagerWriteDetail, ALostAnswerToTheSharedBlocksReadIsAskedAgain) {
    LinkFixture link;
    auto device = installDevice(7);
    ASSERT_TRUE(link.connectAndRead());
    device->logEvents(2);
    link.dialogs->saveOpen = true;
    const qsizetype first = device->received().size();
    screenConnection().saveProgrammingData();
    // Exactly 65 writes means blocks 0 to 64 are done, so the next frame is the read of block 65.
    ASSERT_TRUE(link.clock.advanceUntil(
        [&] { return device->receivedCount(frames::CMD_SET_DATA) == sharedBlock; }, 10000));
    // While the device is silent for 1500 ms, the answer to that read is lost.
    device->setFaults(sim::parseFaults("silent"));
    link.clock.advance(1500);
    device->setFaults({});
    ASSERT_TRUE(link.clock.advanceUntil([&] { return link.savesCompleted > 0; }, 20000));
    EXPECT_GE(exchangeFrom(*device, first).count("R" + QString::number(sharedBlock)), 2)
        << "the read was repeated";
    // 26 + 2; the events survive because block 65 was read again before it was written.
    EXPECT_EQ(eventCount(device->image()), defaultEvents + 2);
    EXPECT_TRUE(link.dialogs->alerts.isEmpty());
}
