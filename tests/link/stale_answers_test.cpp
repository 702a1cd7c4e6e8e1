// Answers that do not belong to the request in flight: a device that answers twice, the copy
// late, as a resend after a lost answer does.
#include "link/frames.h"
#include "link/image_exchange.h"
#include "link_fixture.h"
#include "sim/sim_faults.h"

#include <gtest/gtest.h>

namespace {

// Clock milliseconds from Connect to the whole image.
qint64 readTime(LinkFixture& link) {
    const qint64 start = link.clock.nowMs();
    const int before = link.imagesRead;
    link.connect();
    if (!link.clock.advanceUntil([&] { return link.imagesRead > before; }, 120000)) {
        return -1;
    }
    return link.clock.nowMs() - start;
}

struct KindCase {
    const char* name;
    int code;
    int blocks; // block requests of one read
};

class RepeatedAnswers : public testing::TestWithParam<KindCase> {};

} // namespace

// Every answer comes twice, the copy 20 ms late: the read asks for each block once and takes
// no longer than the answers and their copies take on the wire.
TEST_P(RepeatedAnswers, AReadAsksForEachBlockOnceAtTheWiresPace) {
    LinkFixture link;
    const KindCase kind = GetParam();
    installDevice(kind.code);
    const qint64 clean = readTime(link);
    ASSERT_GT(clean, 0);
    screenConnection().disconnect();
    link.clock.advance(500);

    auto repeating = installDevice(kind.code, sim::parseFaults("dup:1:20"));
    const qint64 repeated = readTime(link);
    ASSERT_GT(repeated, 0) << "the read completes";
    EXPECT_EQ(repeating->receivedCount(frames::CMD_GET_DATA), kind.blocks) << "no block was asked for twice";
    EXPECT_EQ(repeating->receivedCount(frames::CMD_INIT), 1);
    // Each copy holds the line for one more answer: at most twice the clean read.
    EXPECT_LE(repeated, 2 * clean) << "clean " << clean << " ms, repeated " << repeated << " ms";
    const qsizetype whole = screenConnection().programDataSize / 64 * 64;
    EXPECT_EQ(screenConnection().programData.left(whole), repeating->image().left(whole));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RepeatedAnswers,
                         testing::Values(KindCase{"receiver", 3, 13}, KindCase{"pagerNextGen", 7, 192}),
                         [](const testing::TestParamInfo<KindCase>& kind) {
                             return std::string(kind.param.name);
                         });

namespace {

// Connects to a receiver with the faults, changes one byte of each of blocks 2, 5 and 9 and
// saves without the read-back switch.
struct RepeatedAcknowledgements {
    LinkFixture link;
    std::shared_ptr<sim::SimulatedDevice> device;
    QByteArray wanted;

    explicit RepeatedAcknowledgements(const QString& faults) {
        device = installDevice(8, sim::parseFaults(faults));
        if (!link.connectAndRead()) {
            return;
        }
        link.clock.advance(1000);
        for (const int at : {130, 330, 600}) {
            screenConnection().programData[at] = static_cast<char>(screenConnection().programData[at] ^ 0x5A);
        }
        wanted = screenConnection().programData.left(768);
        screenConnection().verifyAfterWrite = false;
        link.dialogs->saveOpen = true;
        screenConnection().saveProgrammingData();
        link.clock.advanceUntil([&] { return link.savesCompleted > 0 || !link.endings.isEmpty(); }, 30000);
        link.clock.advance(1000);
    }
};

} // namespace

// Every acknowledgement comes twice, the copy 20 ms late: the save stores every block, is read
// back although the switch is off (an acknowledgement names no block, so a copy cannot be told
// from the next block's), and ends as done.
TEST(RepeatedAcknowledgementsTest, ASaveToADeviceThatAcknowledgesTwiceIsReadBackAndDone) {
    RepeatedAcknowledgements save("dup:1:20");
    ASSERT_FALSE(save.wanted.isEmpty());
    EXPECT_EQ(save.link.savesCompleted, 1);
    EXPECT_EQ(save.link.dialogs->saveClosedCompleted, std::optional<bool>(true));
    EXPECT_TRUE(save.link.dialogs->alerts.isEmpty()) << save.link.dialogs->alerts.join('\n').toStdString();
    EXPECT_EQ(save.device->image().left(768), save.wanted);
    EXPECT_EQ(save.device->receivedCount(frames::CMD_SET_DATA), 12) << "each block written once";
    EXPECT_TRUE(save.link.console.contains("Reading back the written data: the device repeats answers"));
}

// The write of block 5 is lost on the line and a late copy of block 4's acknowledgement stands
// in for its answer: the save never ends as done, and the read-back names what differs.
TEST(RepeatedAcknowledgementsTest, ALostBlockCoveredByALateCopyIsNeverReportedDone) {
    RepeatedAcknowledgements save("dup:1:20,lose:5");
    ASSERT_FALSE(save.wanted.isEmpty());
    ASSERT_NE(save.device->image().left(768), save.wanted) << "the fault lost a changed block";
    EXPECT_NE(save.link.dialogs->saveClosedCompleted, std::optional<bool>(true));
    ASSERT_EQ(save.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(save.link.dialogs->alerts.first().startsWith("The device does not hold what was written"))
        << save.link.dialogs->alerts.first().toStdString();
}
