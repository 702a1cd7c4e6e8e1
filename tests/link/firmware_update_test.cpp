/*
 * Runs firmware updates end to end against a simulated device. FirmwareFixture connects by device
 * code, start() chooses a file and presses the update, and the fixture's simulated clock is
 * advanced until the run ends. Each test then reads the shared screenConnection() state, the boot
 * loader's counts, and the fixture's alerts, console text and connection endings. Binary files
 * reach the boot loader in 64-byte blocks, which are resent after a NAK or after silence; text
 * files go one record line at a time after a handshake. Later tests cover files refused when
 * chosen, stopped or broken updates, reopening the pager port, wire time and reconnecting after an
 * update.
 */
#include "firmware_fixture.h"
#include "link/firmware_format.h"
#include "link/frames.h"
#include "link/serial_trace.h"
#include "model/learn_senders.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <gtest/gtest.h>

namespace {

// One binary case: the device code passed to connectTo and the file length in bytes. The sizes mix
// whole and partial 64-byte blocks.
struct BinaryCase {
    int code;
    int size;
};

class BinaryUpdate : public testing::TestWithParam<BinaryCase> {};

} // namespace

TEST_P(BinaryUpdate, TheBootLoaderReceivesEveryByteAndTheConnectionEnds) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(GetParam().code));
    const QByteArray data = countingBytes(GetParam().size);
    ASSERT_TRUE(fw.start("new.EFW", data));
    ASSERT_TRUE(fw.runToEnd());

    // received() is compared with filledToBlocks(data) rather than with data, because most sizes
    // here are not multiples of 64. For 193 bytes, the fourth block carries a single file byte.
    EXPECT_EQ(fw.received(), filledToBlocks(data));
    // This is the size divided by 64, rounded up. 128 gives 2, 193 gives 4, 322 gives 6, 191 gives
    // 3, and 16458 gives 258, which runs past 256 blocks.
    EXPECT_EQ(fw.device->bootLoader()->taken(), (data.size() + 63) / 64);
    EXPECT_EQ(fw.finished, 1);
    // Exactly one ending is recorded, and its text is empty.
    EXPECT_EQ(fw.link.endings, QStringList{QString()});
    EXPECT_EQ(fw.link.dialogs->alerts.size(), 1) << "the finished message only";
    // After a success the bar stands at full, raw mode is off, the connection is inactive, and the
    // port is either gone or closed.
    EXPECT_DOUBLE_EQ(screenConnection().fwProgress, 1.0);
    EXPECT_FALSE(screenConnection().fwRawMode);
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_FALSE(screenConnection().serialPort && screenConnection().serialPort->isOpen());
}

// Codes 8, 10, 7 and 9 are paired with these sizes: exactly two blocks, one byte over three
// blocks, two over five, one short of three, and ten over 257.
INSTANTIATE_TEST_SUITE_P(SizesAndKinds, BinaryUpdate,
                         testing::Values(BinaryCase{8, 128}, BinaryCase{8, 64 * 3 + 1},
                                         BinaryCase{10, 64 * 5 + 2}, BinaryCase{7, 64 * 2 + 63},
                                         BinaryCase{9, 64 * 257 + 10}),
                         [](const testing::TestParamInfo<BinaryCase>& caseInfo) {
                             // Names read like code8_128, so a failing case shows its code and
                             // size.
                             return "code" + std::to_string(caseInfo.param.code) + "_" +
                                    std::to_string(caseInfo.param.size);
                         });

TEST(FirmwareUpdate, TheFirstBlockFollowsHalfASecondAfterTheSwitchTo230400Baud) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    // The press time is taken before start(), so the check at the end of the test measures from
    // the press to raw mode.
    const qint64 pressedMs = fw.link.clock.nowMs();
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(128)));
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwRawMode; }, 1000));
    const qint64 enteredMs = fw.link.clock.nowMs();
    // fwBlockNo turns 1 when the first block goes out, so this waits for the first send after the
    // switch.
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwBlockNo == 1; }, 2000));
    // 30 ms for the boot loader to settle, then the 500 ms pause.
    EXPECT_GE(fw.link.clock.nowMs() - enteredMs, 530);
    // The upper bound allows 10 ms beyond the 530 ms named in the comment above.
    EXPECT_LE(fw.link.clock.nowMs() - enteredMs, 540);
    // Raw mode must begin within 100 ms of the press.
    EXPECT_LT(enteredMs - pressedMs, 100);
    ASSERT_TRUE(fw.runToEnd());
    // 128 bytes make two blocks, so the block counter ends at 2 and the byte position at the file
    // length.
    EXPECT_EQ(screenConnection().fwBlockNo, 2);
    EXPECT_EQ(screenConnection().fwPosition, 128);
}

namespace {

// One text case: a test name, the device code, the chosen file name (the cases vary its
// extension), the file contents, and the number of lines the boot loader should take.
struct TextCase {
    const char* name;
    int code;
    const char* file;
    const char* fileText;
    const char* received; // by the boot loader, after the handshake
    int lines;
};

class TextUpdate : public testing::TestWithParam<TextCase> {};

} // namespace

TEST_P(TextUpdate, GoesLineByLineAfterTheHandshake) {
    const TextCase& c = GetParam();
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(c.code));
    ASSERT_TRUE(fw.start(c.file, c.fileText));
    ASSERT_TRUE(fw.runToEnd());
    // Every line arrives ending in a bare CR, whether the file used CRLF, LF only, or no ending on
    // its last line.
    EXPECT_EQ(fw.received(), c.received);
    // One line is taken per record. In noKnownFormat the line of three spaces still counts, which
    // gives 2.
    EXPECT_EQ(fw.device->bootLoader()->taken(), c.lines);
    EXPECT_EQ(fw.finished, 1);
}

// Codes 3 and 4 take .FW and .FW2 files, and code 1 takes a .doc file. Colon records, S-records
// and plain text all pass through unchanged apart from their line endings.
INSTANTIATE_TEST_SUITE_P(
    Files, TextUpdate,
    testing::Values(
        TextCase{"finalLineFeed", 3, "new.FW", ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n",
                 ":020000040000FA\r:0400000001020304F2\r:00000001FF\r", 3},
        TextCase{"noFinalLineFeed", 4, "new.FW2", ":020000040000FA\n:0400000001020304F2\n:00000001FF",
                 ":020000040000FA\r:0400000001020304F2\r:00000001FF\r", 3},
        TextCase{"sRecords", 3, "new.FW", "S00600004844521B\r\nS107000001020304EE\r\nS9030000FC\r\n",
                 "S00600004844521B\rS107000001020304EE\rS9030000FC\r", 3},
        TextCase{"noKnownFormat", 3, "new.FW", "hello world\r\n   \r\n", "hello world\r   \r", 2},
        TextCase{"pager", 1, "new.doc", ":00000001FF\r\n", ":00000001FF\r", 1}),
    [](const testing::TestParamInfo<TextCase>& caseInfo) { return std::string(caseInfo.param.name); });

class NakedBlock : public testing::TestWithParam<int> {};

TEST_P(NakedBlock, ANakResendsTheSameBlockWhereverItFalls) {
    FirmwareFixture fw;
    sim::SimFaults faults;
    // The simulated boot loader NAKs this one block. Cases 1, 2 and 5 are the first, a middle and
    // the last of five blocks.
    faults.firmwareNakBlock = GetParam();
    ASSERT_TRUE(fw.connectTo(8, faults));
    const QByteArray data = countingBytes(64 * 5);
    ASSERT_TRUE(fw.start("new.EFW", data));
    ASSERT_TRUE(fw.runToEnd());
    // 320 bytes are exactly five blocks, so no filling is involved and received() must equal the
    // file.
    EXPECT_EQ(fw.received(), data);
    // A single NAK costs exactly one resend, wherever it falls.
    EXPECT_EQ(screenConnection().fwResends, 1);
    EXPECT_EQ(fw.finished, 1);
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, NakedBlock, testing::Values(1, 2, 5));

namespace {

// One stuck case: a test name, the device code, a fault spec read by sim::parseFaults, and the
// expected time to give up.
struct StuckCase {
    const char* name;
    int code;
    const char* faults; // the boot loader never takes block 3
    qint64 giveUpMs;    // from the first send of block 3 to the end
};

class StuckUpdate : public testing::TestWithParam<StuckCase> {};

} // namespace

TEST_P(StuckUpdate, TheBlockGoesThreeTimesMoreThenATracedCanAndAnAlert) {
    const StuckCase& c = GetParam();
    FirmwareFixture fw;
    // The serial trace is written into the fixture's folder, so the last transmitted bytes can be
    // read back after serialTrace::stop().
    const QString tracePath = fw.folder.filePath("trace.txt");
    serialTrace::start(tracePath);
    ASSERT_TRUE(fw.connectTo(c.code, sim::parseFaults(c.faults)));
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 4)));
    // Timing starts at the first send of block 3.
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwBlockNo == 3; }, 5000));
    const qint64 thirdSentMs = fw.link.clock.nowMs();
    ASSERT_TRUE(fw.runToEnd());
    // The tolerance is 50 ms. The silent case waits 4 × 5000 = 20000 ms, while the NAK case gives
    // up almost at once.
    EXPECT_NEAR(fw.link.clock.nowMs() - thirdSentMs, c.giveUpMs, 50);
    fw.link.clock.advance(10); // the CAN bytes on the wire
    serialTrace::stop();

    // Three resends beyond the first send, then the update stops without a finish.
    EXPECT_EQ(screenConnection().fwResends, 3);
    EXPECT_EQ(fw.finished, 0);
    EXPECT_TRUE(fw.device->bootLoader()->cancelled()) << "CAN reached the boot loader";
    EXPECT_TRUE(readFileBytes(tracePath).trimmed().endsWith(" TX 18 18")) << "the CAN bytes are traced";
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains("did not finish"));
    EXPECT_FALSE(screenConnection().connectionActive);
    // The console must not report success.
    EXPECT_FALSE(fw.link.console.contains("Firmware update finished!"));
}

// Silence: three resends 5 s apart, then 5 s more. NAKs: each resend at once.
INSTANTIATE_TEST_SUITE_P(SilenceAndNaks, StuckUpdate,
                         testing::Values(StuckCase{"silent", 10, "fw-silent:2", 4 * 5000},
                                         StuckCase{"nakForEver", 8, "fw-nakall:3", 0}),
                         [](const testing::TestParamInfo<StuckCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

class CancelledUpdate : public testing::TestWithParam<int> {};

TEST_P(CancelledUpdate, CanFromTheBootLoaderIsARefusalNeverSuccess) {
    const int code = GetParam();
    FirmwareFixture fw;
    sim::SimFaults faults;
    faults.firmwareCancelAfter = 1;
    ASSERT_TRUE(fw.connectTo(code, faults));
    // Code 8 gets a three-block .EFW binary, and code 3 gets a three-record .FW text file,
    // matching what each code accepts in RefusedUpdate.
    const bool binary = code == 8;
    ASSERT_TRUE(binary ? fw.start("new.EFW", countingBytes(64 * 3))
                       : fw.start("new.FW", ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n"));
    ASSERT_TRUE(fw.runToEnd());
    // A CAN from the device counts as a refusal: no finish, one "refused" alert, an error line on
    // the console, and the connection ended.
    EXPECT_EQ(fw.finished, 0);
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains("refused"));
    EXPECT_TRUE(fw.link.console.contains("Error in Firmware Update!"));
    EXPECT_FALSE(fw.link.console.contains("Firmware update finished!"));
    EXPECT_FALSE(screenConnection().connectionActive);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, CancelledUpdate, testing::Values(8, 3));

TEST(FirmwareUpdate, ADeviceThatNeverEntersItsUpdateModeIsReportedAfterFiveSeconds) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    // The faults are set after connecting, so the connection itself succeeds and only the update
    // meets silence.
    fw.device->setFaults({true}); // silent from now on
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64)));
    const qint64 startMs = fw.link.clock.nowMs();
    ASSERT_TRUE(fw.runToEnd());
    // The report comes 5000 ± 50 ms after the press.
    EXPECT_NEAR(fw.link.clock.nowMs() - startMs, 5000, 50);
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains("did not enter its update mode"));
    // The boot loader never took a block.
    EXPECT_EQ(fw.device->bootLoader()->taken(), 0);
}

namespace {

struct RefusalCase {
    const char* name;
    int code;
    const char* file; // nullptr: no file chosen
    QByteArray contents;
    const char* alert;
};

class RefusedUpdate : public testing::TestWithParam<RefusalCase> {};

} // namespace

TEST_P(RefusedUpdate, AnAlertSaysWhatToChooseNothingIsSentAndTheConnectionStays) {
    const RefusalCase& c = GetParam();
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(c.code));
    // With no file, the update is pressed directly through startFirmwareUpdate. Otherwise start()
    // first chooses the file and then presses.
    const bool started = c.file ? fw.start(c.file, c.contents) : screenConnection().startFirmwareUpdate();
    EXPECT_FALSE(started);
    // Running 2 s more shows that nothing starts later and that the keep-alive continues.
    fw.link.clock.advance(2000);
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains(c.alert))
        << fw.link.dialogs->alerts.first().toStdString();
    // No CMD_FWUPDATE frame was sent at any point.
    EXPECT_EQ(fw.device->receivedCount(frames::CMD_FWUPDATE), 0);
    EXPECT_TRUE(screenConnection().connectionActive);
    EXPECT_GT(fw.device->receivedCount(frames::CMD_ALIVE), 2) << "the keep-alive goes on";
}

// Code 8 refuses a .FW text file, and code 3 refuses an .EFW binary.
INSTANTIATE_TEST_SUITE_P(Choices, RefusedUpdate,
                         testing::Values(RefusalCase{"noFile", 8, nullptr, {}, "Choose a firmware file"},
                                         RefusalCase{"textForNextGen", 8, "text.FW", ":00000001FF\r\n",
                                                     "no firmware file for this device"},
                                         RefusalCase{"binaryForOlder", 3, "binary.EFW", countingBytes(64),
                                                     "no firmware file for this device"}),
                         [](const testing::TestParamInfo<RefusalCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST(FirmwareUpdate, FilesThatCannotBeUsedAreRefusedWhenChosen) {
    FirmwareFixture fw;
    // One byte over 1 MiB is refused, while the exact 1 MiB file below is accepted, so the size
    // limit is inclusive.
    const QString tooLarge = fw.writeFile("large.EFW", QByteArray(1024 * 1024 + 1, 'x'));
    // Counting bytes saved under a text extension are refused.
    const QString binaryAsText = fw.writeFile("binary.FW", countingBytes(300));
    const QString otherType = fw.writeFile("image.bin", countingBytes(64));
    // The euro sign has no one-byte form, so this file cannot be taken a byte per character.
    const QString beyondOneByte = fw.writeFile("euro.FW", QString(":A\u20AC\r\n").toUtf8());
    for (const QString& path :
         {tooLarge, binaryAsText, otherType, beyondOneByte, fw.folder.filePath("missing.EFW")}) {
        EXPECT_THROW(firmware::loadFirmwareFile(screenConnection(), path), firmware::FirmwareFileError)
            << path.toStdString();
        // chosenFirmware stays empty after every throw.
        EXPECT_FALSE(screenConnection().chosenFirmware);
    }
    // A lowercase .efw extension is accepted, and the name is kept as chosen.
    firmware::loadFirmwareFile(screenConnection(),
                               fw.writeFile("exact.efw", QByteArray(1024 * 1024, '\xA5')));
    ASSERT_TRUE(screenConnection().chosenFirmware);
    EXPECT_EQ(screenConnection().chosenFirmware->size, 1024 * 1024);
    EXPECT_EQ(screenConnection().chosenFirmware->name, "exact.efw");

    firmware::loadFirmwareFile(screenConnection(),
                               fw.writeFile("latin.doc", QString(":\u00E9\r\n:B").toUtf8()));
    // é becomes the single byte 0xE9. The CRLF line keeps its CR, and the last line, which has no
    // ending, stays bare.
    EXPECT_EQ(screenConnection().fwList, (QList<QByteArray>{":\xE9\r", ":B"})) << "one byte a character";
}

namespace {

struct NotFirmwareCase {
    const char* name;
    const char* file;
    QByteArray contents;
    const char* alert;
};

class NotFirmware : public testing::TestWithParam<NotFirmwareCase> {};

// A renamed document, archive, picture or program, whatever its extension, and files with
// nothing a boot loader could take.
QByteArray after(const QByteArray& start) {
    // The case's leading bytes followed by 200 counting bytes, so the file type must be recognized
    // from the start of the file.
    return start + countingBytes(200);
}

} // namespace

TEST_P(NotFirmware, IsRefusedWhenChosenAndNothingIsKept) {
    const NotFirmwareCase& c = GetParam();
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    // A good file is chosen first, so the test shows that a refused choice also drops the earlier
    // one.
    firmware::loadFirmwareFile(screenConnection(), fw.writeFile("good.EFW", countingBytes(256)));
    try {
        firmware::loadFirmwareFile(screenConnection(), fw.writeFile(c.file, c.contents));
        // Reached only when no FirmwareFileError was thrown.
        ADD_FAILURE() << "taken as firmware";
    } catch (const firmware::FirmwareFileError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(c.alert)) << message.toStdString();
        EXPECT_FALSE(message.contains('\n')) << "one line";
    }
    EXPECT_FALSE(screenConnection().chosenFirmware) << "the file chosen before is not kept either";
    // Either nothing was loaded, or starting is refused.
    EXPECT_TRUE(screenConnection().fwData.isEmpty() || !screenConnection().startFirmwareUpdate());
    EXPECT_EQ(fw.device->receivedCount(frames::CMD_FWUPDATE), 0);
}

// The type signatures sit under both .EFW and .FW names. The two damaged records equal valid ones
// from TextUpdate except for their last hex digit, and line numbers in the alerts count from 1.
INSTANTIATE_TEST_SUITE_P(
    Files, NotFirmware,
    testing::Values(
        NotFirmwareCase{"pdf", "manual.EFW", after("%PDF-1.7\n"), "of the type PDF."},
        NotFirmwareCase{"zip", "update.EFW", after(QByteArray("PK\x03\x04", 4)), "of the type ZIP."},
        NotFirmwareCase{"png", "photo.EFW", after("\x89PNG\r\n\x1a\n"), "of the type PNG."},
        NotFirmwareCase{"jpeg", "photo.EFW", after("\xFF\xD8\xFF\xE0"), "of the type JPEG."},
        NotFirmwareCase{"gif", "anim.EFW", after("GIF89a"), "of the type GIF."},
        NotFirmwareCase{"elf", "tool.EFW",
                        after("\x7F"
                              "ELF\x02\x01"),
                        "of the type ELF."},
        NotFirmwareCase{"gzip", "backup.EFW", after("\x1F\x8B\x08"), "of the type gzip."},
        NotFirmwareCase{"pdfAsText", "manual.FW", "%PDF-1.4\n:10000000\r\n", "of the type PDF."},
        NotFirmwareCase{"textAsBinary", "hex.EFW", ":10000000AABBCCDD\r\n:00000001FF\r\n", "holds only text"},
        NotFirmwareCase{"emptyBinary", "empty.EFW", QByteArray(), "is empty"},
        NotFirmwareCase{"emptyText", "empty.FW", "", "is empty"},
        NotFirmwareCase{"oneLineOfOneMiB", "big.FW", QByteArray(1024 * 1024, ':'),
                        "Line 1 of the chosen file holds"},
        NotFirmwareCase{"aLongLineAmongRecords", "long.FW2",
                        ":00000001FF\r\n" + QByteArray(1025, 'x') + "\r\n",
                        "Line 2 of the chosen file holds"},
        NotFirmwareCase{"damagedHexRecord", "new.FW", ":020000040000FA\r\n:0400000001020304F3\r\n",
                        "Line 2 of the chosen file is a damaged record"},
        NotFirmwareCase{"damagedSRecord", "new.doc", "S107000001020304EF\r\n",
                        "Line 1 of the chosen file is a damaged record"}),
    [](const testing::TestParamInfo<NotFirmwareCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FirmwareUpdate, AFileChosenForOneConnectionIsForgottenWhenItChanges) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    firmware::loadFirmwareFile(screenConnection(), fw.writeFile("rx.EFW", countingBytes(256)));
    ASSERT_TRUE(screenConnection().chosenFirmware);
    // Disconnecting clears both the chosen file and fwData.
    screenConnection().disconnect();
    EXPECT_FALSE(screenConnection().chosenFirmware) << "Disconnect forgets it";
    EXPECT_TRUE(screenConnection().fwData.isEmpty());

    firmware::loadFirmwareFile(screenConnection(), fw.writeFile("rx.EFW", countingBytes(256)));
    fw.link.clock.advance(100);
    // A code 7 device replaces the code 8 device on the same port while a file is chosen.
    fw.device = installDevice(7); // another device on the port
    fw.link.imagesRead = 0;
    ASSERT_TRUE(fw.link.connectAndRead());
    EXPECT_FALSE(screenConnection().chosenFirmware) << "a new connection starts without a file";
    // The new connection starts without a file, so the press is refused and no update frame
    // reaches the new device.
    EXPECT_FALSE(screenConnection().startFirmwareUpdate());
    EXPECT_EQ(fw.device->receivedCount(frames::CMD_FWUPDATE), 0);
}

TEST(FirmwareUpdate, AStoppedUpdateEndsAsAFailedOneAndEmptiesTheBar) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 40)));
    // Stopping happens at block 12 of 40, once the bar is past 0.2, so the drop to 0.0 below is
    // visible.
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwBlockNo == 12; }, 5000));
    ASSERT_GT(screenConnection().fwProgress, 0.2);
    screenConnection().abandonFirmwareUpdate();
    // 100 ms lets the CAN reach the boot loader.
    fw.link.clock.advance(100);
    EXPECT_TRUE(fw.device->bootLoader()->cancelled());
    // The only alert is the not-finished text.
    EXPECT_EQ(fw.link.dialogs->alerts, QStringList{notFinishedText()});
    EXPECT_DOUBLE_EQ(screenConnection().fwProgress, 0.0);
    EXPECT_FALSE(screenConnection().firmwareUpdateRunning());
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(fw.finished, 0);

    screenConnection().abandonFirmwareUpdate(); // nothing runs now
    // A second abandon adds no alert.
    EXPECT_EQ(fw.link.dialogs->alerts.size(), 1);
}

TEST(FirmwareUpdate, BreakSendsCanToTheBootLoaderAndSavesAndLearningWaitMeanwhile) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8));
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 40)));
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwBlockNo == 10; }, 5000));
    // A save and a learn are requested while the update is running.
    screenConnection().saveProgrammingData();
    learnSenders::sendLearnCommand(5);
    EXPECT_FALSE(screenConnection().startFirmwareUpdate()) << "a second press while it runs";
    fw.link.clock.advance(5);
    // After 5 ms the link is still waiting to send the update, and it has not turned to the save
    // or the learn.
    EXPECT_EQ(fw.link.state(), SerialStates::COMSTATE_WAIT_SEND_FWUPDATE);

    screenConnection().disconnect(); // the break button
    fw.link.clock.advance(100);
    EXPECT_TRUE(fw.device->bootLoader()->cancelled());
    // Neither the requested save nor the learn was ever sent.
    EXPECT_EQ(fw.device->receivedCount(frames::CMD_SET_DATA), 0);
    EXPECT_EQ(fw.device->receivedCount(frames::CMD_LEARN), 0);
    EXPECT_EQ(fw.finished, 0);
    EXPECT_FALSE(screenConnection().fwRawMode);
    // Exactly one ending is recorded, with empty text.
    EXPECT_EQ(fw.link.endings, QStringList{QString()});
}

TEST(FirmwareUpdate, ThePagerPortIsClosedBeforeItIsOpenedAgain) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(7));
    // A weak_ptr keeps the old port from being held alive by the test; lock() yields null once it
    // is released.
    const std::weak_ptr<SerialPort> oldPort = screenConnection().serialPort;
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 2)));
    // This waits until serialPort is a different object.
    ASSERT_TRUE(
        fw.link.clock.advanceUntil([&] { return screenConnection().serialPort != oldPort.lock(); }, 5000));
    // By then the old port is either gone or closed.
    EXPECT_TRUE(!oldPort.lock() || !oldPort.lock()->isOpen());
    ASSERT_TRUE(fw.runToEnd());
    EXPECT_EQ(fw.finished, 1);
    EXPECT_EQ(fw.received(), countingBytes(64 * 2));
}

TEST(FirmwareUpdate, APagerPortThatCannotBeOpenedAgainIsReported) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(7));
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 2)));
    // The port is made unopenable only after raw mode starts, so the first opening has already
    // succeeded.
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return screenConnection().fwRawMode; }, 1000));
    sim::installSimulatedPorts().addUnopenablePort("SIM1"); // the boot loader's port
    ASSERT_TRUE(fw.runToEnd());
    ASSERT_EQ(fw.link.dialogs->alerts.size(), 1);
    EXPECT_TRUE(fw.link.dialogs->alerts.first().contains("could not be opened again"));
    EXPECT_EQ(fw.finished, 0);
}

class LargeUpdate : public testing::TestWithParam<int> {};

// Stop-and-wait: 70 bytes on the wire per block, the 500 ms pause, the device's latency per block.
TEST_P(LargeUpdate, SixtyFourKibibytesTakeTheirWireTimeWithinFifteenPercent) {
    // The parameter is the simulated device's latency per block in ms.
    const int latencyMs = GetParam();
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(8, {}, latencyMs));
    ASSERT_TRUE(fw.start("big.EFW", countingBytes(64 * 1024)));
    const qint64 startMs = fw.link.clock.nowMs();
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return fw.finished > 0; }, 60000));
    // 1024 blocks × 70 bytes × 10 bits per byte at 230400 baud gives about 3111 ms.
    const double wireMs = 1024 * 70 * 10000.0 / 230400;
    // With latency 0 the limit is about 3611 ms. With 16 ms it is 3611 + 16384 = 19995 ms.
    const double limitMs = wireMs + 500 + 1024.0 * latencyMs;
    // The limit is 15% over, for example about 4153 ms with no latency.
    EXPECT_LE(fw.link.clock.nowMs() - startMs, 1.15 * limitMs);
    EXPECT_EQ(fw.received(), countingBytes(64 * 1024));
}

INSTANTIATE_TEST_SUITE_P(Latency, LargeUpdate, testing::Values(0, 16));

class UpdateThenReconnect : public testing::TestWithParam<int> {};

// The technician's round: update, connect again at the link's speed, read, change, save.
TEST_P(UpdateThenReconnect, TheUpdatedDeviceIsReadAndSavedAsBefore) {
    FirmwareFixture fw;
    ASSERT_TRUE(fw.connectTo(GetParam()));
    // The image read before the update is kept to compare after reconnecting.
    const QByteArray imageBefore = fw.device->image();
    ASSERT_TRUE(fw.start("new.EFW", countingBytes(64 * 3)));
    ASSERT_TRUE(fw.runToEnd());
    ASSERT_EQ(fw.finished, 1);

    // Endings and the image count are cleared, so the checks below see only the reconnect and the
    // save.
    fw.link.endings.clear();
    fw.link.imagesRead = 0;
    ASSERT_TRUE(fw.link.connectAndRead(10000));
    // The update leaves the programming data as it was.
    EXPECT_EQ(screenConnection().programData, imageBefore);
    EXPECT_FALSE(screenConnection().fwRawMode);

    // XOR with a nonzero value always changes byte 100, so the save has something to write.
    screenConnection().programData[100] = static_cast<char>(screenConnection().programData.at(100) ^ 0x5A);
    screenConnection().saveProgrammingData();
    ASSERT_TRUE(fw.link.clock.advanceUntil([&] { return fw.link.savesCompleted == 1; }, 20000));
    EXPECT_EQ(fw.device->image(), screenConnection().programData);
    // Neither the reconnect nor the save ended the connection.
    EXPECT_TRUE(fw.link.endings.isEmpty()) << fw.link.endings.join('|').toStdString();
    EXPECT_EQ(fw.link.dialogs->alerts.size(), 1) << "the finished message only";
}

// Both next-generation codes that take .EFW files: 7 and 8.
INSTANTIATE_TEST_SUITE_P(NextGenKinds, UpdateThenReconnect, testing::Values(7, 8));
