/*
 * Feeds chunks to the shared screen connection's receive path and checks what it leaves in
 * rxFrame. A frame is kept only when the byte its length points at is ETX. Bytes before an STX are
 * skipped, a split chunk gives the same frame, and a new STX or a write discards what was
 * assembled. In firmware mode a chunk passes through whole.
 */
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/serial_link.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class ReceivePath : public testing::Test {
protected:
    // Installing the manual scheduler first makes the connection's clock reads, startComTime
    // included, follow clock.advance instead of real time.
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
};
} // namespace

TEST_F(ReceivePath, AssemblesAFrameOnlyWhenItsLastByteIsEtx) {
    screenConnection().handleReceivedChunk(hex("0201434603"));
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(screenConnection().rxFrame->toHex(), "0201434603");
    EXPECT_TRUE(console.contains("RX data: [2, 1, 67, 70, 3]"));

    // rxFrame keeps the last completed frame until cleared, so it is reset here; otherwise the
    // next check could not tell whether the bad frame was dropped.
    screenConnection().rxFrame.reset();
    screenConnection().handleReceivedChunk(hex("0201434604"));
    EXPECT_FALSE(screenConnection().rxFrame) << "no ETX where the length ends the frame";
    // The receiver hunts for the next STX instead of assembling forever.
    screenConnection().handleReceivedChunk(hex("0201414403"));
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(screenConnection().rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, IgnoresBytesBeforeStxAndGivesTheSameFrameByteByByte) {
    const QByteArray answer = frames::buildFrame(frames::CMD_GET_DATA_RESP, QByteArray(65, '\x11'));
    // None of the three leading bytes is STX (0x02), so the receiver passes over them while
    // hunting for a frame start.
    screenConnection().handleReceivedChunk(hex("ff0300") + answer);
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(*screenConnection().rxFrame, answer);

    // Fed a byte at a time, the frame must stay absent until its final byte arrives.
    screenConnection().rxFrame.reset();
    for (const char b : answer) {
        EXPECT_FALSE(screenConnection().rxFrame);
        screenConnection().handleReceivedChunk(QByteArray(1, b));
    }
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(*screenConnection().rxFrame, answer);
}

TEST_F(ReceivePath, TheStartOfTheNextFrameClearsTheFrameJustCompleted) {
    // The 03 completes the first frame, but the 0201 after it in the same chunk starts another and
    // clears it. Nothing is left until the second frame's last three bytes arrive.
    screenConnection().handleReceivedChunk(hex("02014346") + hex("03"
                                                                 "0201"));
    EXPECT_FALSE(screenConnection().rxFrame);
    screenConnection().handleReceivedChunk(hex("414403"));
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(screenConnection().rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, AWriteAbandonsAPartlyReceivedFrame) {
    screenConnection().handleReceivedChunk(hex("020143"));
    screenConnection().writeToSerialPort(frames::shortCommand(frames::CMD_ALIVE)); // no port: nothing sent
    // After the write, 4603 no longer finishes the old frame; it is skipped like any bytes before
    // an STX.
    screenConnection().handleReceivedChunk(hex("4603"
                                               "0201414403"));
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(screenConnection().rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, InFirmwareModeEveryChunkIsTheFrameUnchanged) {
    screenConnection().fwRawMode = true;
    screenConnection().handleReceivedChunk(hex("06"));
    ASSERT_TRUE(screenConnection().rxFrame);
    EXPECT_EQ(screenConnection().rxFrame->toHex(), "06");
}

TEST_F(ReceivePath, RecordsTheTimeOfTheLastChunk) {
    clock.advance(1234);
    screenConnection().handleReceivedChunk(hex("00"));
    EXPECT_EQ(screenConnection().startComTime, clock.nowMs());
}
