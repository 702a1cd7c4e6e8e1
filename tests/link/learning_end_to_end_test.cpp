/*
 * Runs learning against a simulated code 3 receiver whose learn answer is set per test.
 * LearningReceiver connects, reads the image and builds the transmitters page. Then learnInto
 * presses a row's learn button and advances the clock until the device's report is handled. Tests
 * check the row, the screen's programData and the device image after a save, the alerts for
 * refused learns, and reports that arrive while a save is starting.
 */
#include "device/programming.h"
#include "image/receiver_codec.h"
#include "link/frames.h"
#include "link_fixture.h"
#include "model/learn_button.h"
#include "model/row_filling.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"
#include "sim/default_images.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

using fixture::text;

using transmittersTab::currentTransmitters;
using transmittersTab::tabRow;

namespace {

// The default receiver: slots 0..4 hold transmitters (slot 2 in the man-down zone, slot 3
// holds 123456), slots 5..15 are free standard slots.
struct LearningReceiver {
    // learntId is the id the device reports. With nullopt, the demo sequence is used, as in the
    // last test.
    explicit LearningReceiver(std::optional<quint32> learntId, quint8 flags = 0x12) {
        fixture::loadEnglish();
        sim::SimulatedDeviceSetup setup;
        setup.code = 3;
        setup.learnWirelessId = learntId;
        setup.learnFlags = flags;
        device = sim::installSimulatedDevice(setup);
        ready = link.connectAndRead();
        dataToScreen(); // the transmitters page is built
    }

    // Presses the row's learn button (erasing first when the row holds a transmitter) and runs
    // the link until the device's answer was handled.
    void learnInto(int index) {
        // A row holding a transmitter is in EREASE, so the first press erases it and the second
        // one learns.
        if (tabRow(index).learnState == BntLearnEnum::EREASE) {
            pressLearnButton(index, LearnButtonPlace::box);
        }
        // The report count is taken before pressing, so the wait ends on a new report and not an
        // earlier one.
        const qsizetype reportsBefore = link.console.lines().count("CMD_LEARN_RESP");
        pressLearnButton(index, LearnButtonPlace::box);
        link.clock.advanceUntil([&] { return link.console.lines().count("CMD_LEARN_RESP") > reportsBefore; },
                                5000);
        // 100 ms more lets the handled report reach the row.
        link.clock.advance(100);
    }

    LinkFixture link;
    std::shared_ptr<sim::SimulatedDevice> device;
    bool ready = false;
};

} // namespace

TEST(LearningEndToEnd, AnAcceptedTransmitterReachesTheRowTheImageAndAfterSavingTheDevice) {
    LearningReceiver receiver(0x5A3C21);
    ASSERT_TRUE(receiver.ready);
    // Slot 5 is the first free slot.
    receiver.learnInto(5);
    ASSERT_EQ(receiver.device->receivedCount(frames::CMD_LEARN), 1);
    for (const auto& entry : receiver.device->received()) {
        if (static_cast<quint8>(entry.frame.at(2)) == frames::CMD_LEARN) {
            EXPECT_EQ(entry.frame.left(4).toHex(), "02024906") << "the row number, 6";
        }
    }
    EXPECT_TRUE(receiver.link.dialogs->alerts.isEmpty())
        << receiver.link.dialogs->alerts.join('\n').toStdString();
    EXPECT_EQ(currentTransmitters()[5].wiId.toLower(), "5a3c21") << "the record follows the row as stored";
    EXPECT_EQ(tabRow(5).wiIdController.text(), "5A3C21");
    EXPECT_EQ(tabRow(5).learnState, BntLearnEnum::EREASE);
    // Offset 5 × 38 + 22 = 212 holds the id's three bytes, low byte first.
    EXPECT_EQ(screenConnection().programData.mid(5 * 38 + 22, 3).toHex(), "213c5a");
    EXPECT_NE(receiver.device->image().mid(5 * 38 + 22, 3).toHex(), "213c5a") << "learning sends nothing";

    ASSERT_TRUE(readReceiverProgrammingFromScreen());
    ASSERT_TRUE(receiver.link.clock.advanceUntil([&] { return receiver.link.savesCompleted > 0; }, 10000));
    EXPECT_EQ(receiver.device->image().mid(5 * 38 + 22, 3).toHex(), "213c5a");
    // The first 768 of the 780 bytes are compared.
    EXPECT_EQ(receiver.device->image().left(768), screenConnection().programData.left(768));
}

namespace {

struct LearnRefusalCase {
    const char* label;
    quint32 learntId;
    quint8 flags;
    int index;
    const char* alertKey;
    const char* alertSuffix;
};

// One connection per process: each case is its own test.
class RefusedLearning : public testing::TestWithParam<LearnRefusalCase> {};

} // namespace

TEST_P(RefusedLearning, OneAlertAndTheRowWaitsUntilCancelled) {
    const LearnRefusalCase& c = GetParam();
    LearningReceiver receiver(c.learntId, c.flags);
    ASSERT_TRUE(receiver.ready);
    // A refused learn must leave programData unchanged.
    const QByteArray imageBefore = screenConnection().programData;
    receiver.learnInto(c.index);
    EXPECT_EQ(receiver.link.dialogs->alerts, QStringList({text(c.alertKey) + c.alertSuffix}));
    // After the alert, the row keeps waiting.
    EXPECT_EQ(tabRow(c.index).learnState, BntLearnEnum::WAIT);
    EXPECT_EQ(screenConnection().programData, imageBefore);

    // Pressing again cancels the learn: one CMD_LEARN_STOP is sent and the row returns to LEARN.
    pressLearnButton(c.index, LearnButtonPlace::box);
    receiver.link.clock.advance(200);
    EXPECT_EQ(receiver.device->receivedCount(frames::CMD_LEARN_STOP), 1);
    EXPECT_EQ(tabRow(c.index).learnState, BntLearnEnum::LEARN);
}

INSTANTIATE_TEST_SUITE_P(
    LearningEndToEnd, RefusedLearning,
    testing::Values(LearnRefusalCase{"duplicate", 0x123456, 0x12, 8, "warning19", "4"},
                    LearnRefusalCase{"manDownSlotWithoutManDownBit", 0x777777, 0x02, 2,
                                     "frm_receiver_zone_man_down_falgs_message_limit", ""},
                    LearnRefusalCase{"standardSlotWithoutStandardBit", 0x777777, 0x10, 6,
                                     "frm_receiver_zone_standard_24h_falgs_message_limit", ""}),
    [](const testing::TestParamInfo<LearnRefusalCase>& caseInfo) {
        return std::string(caseInfo.param.label);
    });

TEST(LearningEndToEnd, RelearningATransmitterIntoItsOwnSlotIsRefused) {
    LearningReceiver receiver(0x1A2B3C);
    ASSERT_TRUE(receiver.ready);
    receiver.learnInto(0);
    // 0x1A2B3C is already in slot 0, so the alert ends in "1".
    EXPECT_EQ(receiver.link.dialogs->alerts, QStringList({text("warning19") + "1"}));
    EXPECT_EQ(currentTransmitters()[0].wiId, "1a2b3c");
}

TEST(LearningEndToEnd, DefaultSimulatedImagesComeBackByteForByte) {
    fixture::loadEnglish();
    // Each default image must survive decoding, page building and encoding unchanged.
    for (int code : {3, 6, 8, 9}) {
        const QByteArray image = sim::defaultsForCode(code).image;
        fixture::decodeReceiver(image, code);
        dataToScreen();
        EXPECT_EQ(encodeReceiverImage(image).toHex(), image.toHex()) << "code " << code;
    }
}

namespace {

// Save pressed while the learn report is on its way as the answer to a keep-alive: waiting in
// rxFrame for its pass, or still on the line when the first block goes out. The save must not
// swallow it, or the row stays waiting and the transmitter is lost.
void saveWhileTheReportIsOnItsWay(bool onTheLine) {
    LearningReceiver receiver(0x5A3C21);
    ASSERT_TRUE(receiver.ready);
    // 30 ms of latency keeps the report on the line when the save begins. With 0 it is already
    // waiting in rxFrame.
    receiver.device->setLatencyMs(onTheLine ? 30 : 0);
    const qint64 pressedMs = receiver.link.clock.nowMs();
    pressLearnButton(5, LearnButtonPlace::box);
    ASSERT_EQ(tabRow(5).learnState, BntLearnEnum::WAIT);
    const auto reportOnItsWay = [&] {
        if (!onTheLine) {
            return screenConnection().rxFrame &&
                   frames::codeOf(*screenConnection().rxFrame) == frames::CMD_LEARN_RESP;
        }
        const auto& received = receiver.device->received();
        // The keep-alive that the report answers is the first one sent more than 2 s after the
        // press.
        return !received.isEmpty() && frames::codeOf(received.last().frame) == frames::CMD_ALIVE &&
               received.last().atMs > pressedMs + 2000;
    };
    ASSERT_TRUE(receiver.link.clock.advanceUntil(reportOnItsWay, 5000));
    ASSERT_TRUE(readReceiverProgrammingFromScreen());
    ASSERT_TRUE(receiver.link.clock.advanceUntil([&] { return receiver.link.savesCompleted > 0; }, 10000));
    // 2 s more gives any late report time to be handled before the checks.
    receiver.link.clock.advance(2000);

    EXPECT_EQ(tabRow(5).learnState, BntLearnEnum::EREASE);
    EXPECT_EQ(currentTransmitters()[5].wiId.toLower(), "5a3c21") << "the record follows the row as stored";
    EXPECT_TRUE(receiver.link.dialogs->alerts.isEmpty())
        << receiver.link.dialogs->alerts.join('\n').toStdString();
}

} // namespace

TEST(LearningEndToEnd, AReportWaitingForItsPassWhenASaveStartsIsStillHandled) {
    saveWhileTheReportIsOnItsWay(false);
}

TEST(LearningEndToEnd, AReportOnTheLineWhenASaveStartsIsStillHandled) {
    saveWhileTheReportIsOnItsWay(true);
}

// The demo device hears a new transmitter at every learn, so a technician trying the demo can
// learn several; the sequence is fixed, so this repeats.
TEST(LearningEndToEnd, EachLearnOfTheDemoDeviceReportsANewTransmitter) {
    LearningReceiver receiver(std::nullopt);
    ASSERT_TRUE(receiver.ready);
    for (int index : {5, 6, 7}) {
        receiver.learnInto(index);
    }
    EXPECT_TRUE(receiver.link.dialogs->alerts.isEmpty())
        << receiver.link.dialogs->alerts.join('\n').toStdString();
    EXPECT_EQ(tabRow(5).wiIdController.text(), "5A3C21");
    for (int n = 0; n < 3; ++n) {
        // learnSequence(0) must equal 0x5A3C21 to agree with the row 5 check above.
        EXPECT_EQ(tabRow(5 + n).wiIdController.text(), QString::number(sim::learnSequence(n), 16).toUpper());
        EXPECT_EQ(tabRow(5 + n).learnState, BntLearnEnum::EREASE);
    }
}
