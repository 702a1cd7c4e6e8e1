#include "link/firmware_format.h"
#include "link/frames.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace firmware;

TEST(FirmwareFormat, BlocksCarryNumberComplementDataAndCrcHighByteFirst) {
    const QByteArray data = QByteArray(64, 'a') + QByteArray(64, 'b') + "cd";
    struct Case {
        int blockNo;
        qsizetype offset;
        quint8 number;
        QByteArray payload;
    };
    const Case cases[] = {
        {1, 0, 1, QByteArray(64, 'a')},
        {2, 64, 2, QByteArray(64, 'b')},
        {256, 64, 0, QByteArray(64, 'b')},                                  // wraps to 0, complement 255
        {3, 128, 3, QByteArray("cd").leftJustified(64, static_cast<char>(0xFF))}, // the last, filled
    };
    for (const Case& c : cases) {
        const QByteArray block = buildBlock(c.blockNo, data, c.offset);
        ASSERT_EQ(block.size(), 69);
        EXPECT_EQ(block.at(0), SOH);
        EXPECT_EQ(static_cast<quint8>(block.at(1)), c.number) << c.blockNo;
        EXPECT_EQ(static_cast<quint8>(block.at(2)), 255 - c.number) << c.blockNo;
        EXPECT_EQ(block.mid(3, 64), c.payload) << c.blockNo;
        const QByteArray crc = frames::crc16(c.payload);
        EXPECT_EQ(block.at(67), crc.at(1));
        EXPECT_EQ(block.at(68), crc.at(0));
    }
    EXPECT_THROW(buildBlock(4, data, data.size()), std::out_of_range);
}

TEST(FirmwareFormat, TextLinesToSendKeepEveryRealLineAndEndEachWithACarriageReturn) {
    struct Case {
        const char* file;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        {":A\r\n:B\r\n:C\r\n", {":A\r", ":B\r", ":C\r"}}, // nothing after the final line feed
        {":A\r\n:B", {":A\r", ":B\r"}},                   // a last line without line feed is sent
        {":A\n:B\n", {":A\r", ":B\r"}},                   // line feeds only
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesToSend(splitLines(c.file)), c.sent) << c.file;
    }
    EXPECT_EQ(splitLines(":A\r\n:B\n"), (QList<QByteArray>{":A\r", ":B", ""}));
}

TEST(FirmwareFormat, TheFirstAnswerByteOfAChunkCounts) {
    EXPECT_EQ(firstAnswer(QByteArray("\x15\x06", 2)), NAK);
    EXPECT_EQ(firstAnswer(QByteArray("x\x03", 2)), ACK);
    EXPECT_EQ(firstAnswer(QByteArray("\x18", 1)), CAN);
    EXPECT_EQ(firstAnswer("xyz"), 0);
}

TEST(FirmwareFormat, TheHandshakeLineIsAColonEightySixHexDigitsAndACarriageReturn) {
    const QString line = handshakeLine();
    EXPECT_EQ(line.size(), 88);
    EXPECT_TRUE(line.startsWith(':'));
    EXPECT_TRUE(line.endsWith('\r'));
    EXPECT_TRUE(QRegularExpression("^:[0-9A-F]{86}\r$").match(line).hasMatch());
}
