#include "link/communication.h"
#include "link/frames.h"
#include "link/serial_link.h"
#include "test_support.h"

#include <gtest/gtest.h>

using communication::handleReceivedChunk;
using communication::rxFrame;

namespace {
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

class ReceivePath : public testing::Test {
protected:
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;
};
} // namespace

TEST_F(ReceivePath, AssemblesAFrameOnlyWhenItsLastByteIsEtx) {
    handleReceivedChunk(hex("0201434603"));
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(rxFrame->toHex(), "0201434603");
    EXPECT_TRUE(console.contains("RX data: [2, 1, 67, 70, 3]"));

    rxFrame.reset();
    handleReceivedChunk(hex("0201434604"));
    EXPECT_FALSE(rxFrame) << "no ETX where the length ends the frame";
    // The receiver hunts for the next STX instead of assembling forever.
    handleReceivedChunk(hex("0201414403"));
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, IgnoresBytesBeforeStxAndGivesTheSameFrameByteByByte) {
    const QByteArray answer = frames::buildFrame(frames::CMD_GET_DATA_RESP, QByteArray(65, '\x11'));
    handleReceivedChunk(hex("ff0300") + answer);
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(*rxFrame, answer);

    rxFrame.reset();
    for (const char b : answer) {
        EXPECT_FALSE(rxFrame);
        handleReceivedChunk(QByteArray(1, b));
    }
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(*rxFrame, answer);
}

TEST_F(ReceivePath, TheStartOfTheNextFrameClearsTheFrameJustCompleted) {
    handleReceivedChunk(hex("02014346") + hex("03" "0201"));
    EXPECT_FALSE(rxFrame);
    handleReceivedChunk(hex("414403"));
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, AWriteAbandonsAPartlyReceivedFrame) {
    handleReceivedChunk(hex("020143"));
    communication::writeToSerialPort(frames::shortCommand(frames::CMD_ALIVE)); // no port: nothing sent
    handleReceivedChunk(hex("4603" "0201414403"));
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(rxFrame->toHex(), "0201414403");
}

TEST_F(ReceivePath, InFirmwareModeEveryChunkIsTheFrameUnchanged) {
    communication::fwRawMode = true;
    handleReceivedChunk(hex("06"));
    ASSERT_TRUE(rxFrame);
    EXPECT_EQ(rxFrame->toHex(), "06");
}

TEST_F(ReceivePath, RecordsTheTimeOfTheLastChunk) {
    clock.advance(1234);
    handleReceivedChunk(hex("00"));
    EXPECT_EQ(communication::_startComTime, clock.nowMs());
}
