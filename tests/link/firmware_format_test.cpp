/*
 * Tests the firmware transfer helpers. These build 69-byte blocks holding a block number, its
 * complement, 64 data bytes and a CRC; split text into lines and end each with a carriage return;
 * pick the first answer byte; form the handshake line; and check text lines as Intel HEX or
 * S-record records and for their length. Each text check runs on splitLines output passed through
 * linesToSend, the same path lines take before they are sent.
 */
#include "link/firmware_format.h"
#include "link/frames.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace firmware;

TEST(FirmwareFormat, BlocksCarryNumberComplementDataAndCrcHighByteFirst) {
    // The data is two full blocks and a 2-byte tail, so blocks start at offsets 0, 64 and 128.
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
        {256, 64, 0, QByteArray(64, 'b')}, // wraps to 0, complement 255
        {3, 128, 3, QByteArray("cd").leftJustified(64, static_cast<char>(0xFF))}, // the last, filled
    };
    for (const Case& c : cases) {
        const QByteArray block = buildBlock(c.blockNo, data, c.offset);
        // The block is SOH, number, complement, 64 data bytes and two CRC bytes: 1 + 1 + 1 + 64 +
        // 2 = 69.
        ASSERT_EQ(block.size(), 69);
        EXPECT_EQ(block.at(0), SOH);
        EXPECT_EQ(static_cast<quint8>(block.at(1)), c.number) << c.blockNo;
        EXPECT_EQ(static_cast<quint8>(block.at(2)), 255 - c.number) << c.blockNo;
        EXPECT_EQ(block.mid(3, 64), c.payload) << c.blockNo;
        // The block holds crc16's two bytes in reverse order: index 1 at 67 and index 0 at 68.
        const QByteArray crc = frames::crc16(c.payload);
        EXPECT_EQ(block.at(67), crc.at(1));
        EXPECT_EQ(block.at(68), crc.at(0));
    }
    // An offset at the end of the data leaves no bytes to send, and buildBlock throws
    // std::out_of_range.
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
    // splitLines cuts only at line feeds, so the carriage return stays on its line and a final
    // line feed leaves an empty last element, which linesToSend drops.
    EXPECT_EQ(splitLines(":A\r\n:B\n"), (QList<QByteArray>{":A\r", ":B", ""}));
}

TEST(FirmwareFormat, TheFirstAnswerByteOfAChunkCounts) {
    // Only the first byte counts, so a NAK followed by an ACK gives NAK.
    EXPECT_EQ(firstAnswer(QByteArray("\x15\x06", 2)), NAK);
    EXPECT_EQ(firstAnswer(QByteArray("x\x03", 2)), ACK);
    EXPECT_EQ(firstAnswer(QByteArray("\x18", 1)), CAN);
    EXPECT_EQ(firstAnswer("xyz"), 0);
}

TEST(FirmwareFormat, TheHandshakeLineIsAColonEightySixHexDigitsAndACarriageReturn) {
    const QString line = handshakeLine();
    // The line is 88 characters: one colon, 86 hex digits and one carriage return.
    EXPECT_EQ(line.size(), 88);
    EXPECT_TRUE(line.startsWith(':'));
    EXPECT_TRUE(line.endsWith('\r'));
    // The pattern accepts only upper-case hex digits.
    EXPECT_TRUE(QRegularExpression("^:[0-9A-F]{86}\r$").match(line).hasMatch());
}

// Text firmware before an update: the record format of its lines, the first damaged record and
// the first line too long for a boot loader, by line index.
TEST(FirmwareFormat, TextLinesAreCheckedAsRecordsOfTheirFormat) {
    // damaged is the index of the first damaged record, or -1 when there is none; no line in these
    // cases is too long.
    struct Case {
        const char* name;
        QByteArray file;
        RecordFormat format;
        int damaged;
    };
    const Case cases[] = {
        {"intelHex", ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n", RecordFormat::intelHex, -1},
        {"lowerCaseDigitsNoCarriageReturns", ":0400000001020304f2\n:00000001ff", RecordFormat::intelHex, -1},
        {"emptyLinesBetweenRecords", ":0400000001020304F2\r\n\r\n:00000001FF\r\n", RecordFormat::intelHex,
         -1},
        {"hexChecksum", ":020000040000FA\r\n:0400000001020304F3\r\n", RecordFormat::intelHex, 1},
        {"hexCountLongerThanItsData", ":0500000001020304F1\r\n", RecordFormat::intelHex, 0},
        {"hexOddDigits", ":00000001FF\r\n:0400000001020304F\r\n", RecordFormat::intelHex, 1},
        {"hexTooShort", ":A\r\n:B\r\n", RecordFormat::intelHex, 0},
        {"hexUnknownType", ":00000006FA\r\n", RecordFormat::intelHex, 0},
        {"sRecords", "S00600004844521B\r\nS107000001020304EE\r\nS9030000FC\r\n", RecordFormat::sRecord, -1},
        {"sRecordChecksum", "S107000001020304EE\r\nS9030000FD\r\n", RecordFormat::sRecord, 1},
        {"sRecordCount", "S108000001020304ED\r\n", RecordFormat::sRecord, 0},
        {"sRecordReservedType", "S4030000FC\r\n", RecordFormat::sRecord, 0},
        {"sRecordShorterThanItsAddress", "S30300FC\r\n", RecordFormat::sRecord, 0},
        {"bothFormatsAreEachChecked", ":00000001FF\r\nS9030000FD\r\n", RecordFormat::none, 1},
        {"words", "hello world\r\n", RecordFormat::none, -1},
        {"onlySpaces", "   \r\n  \r\n", RecordFormat::none, -1},
        {"onlyEmptyLines", "\r\n\r\n", RecordFormat::none, -1},
        {"aLineOfWordsStopsTheCheck", ":0400000001020304F3\r\nhello\r\n", RecordFormat::none, -1},
        {"hexWithSpaces", ":04000000 01020304F2\r\n", RecordFormat::none, -1},
    };
    // Per the table, a line of words, or a record with spaces in it, gives format none and ends
    // the check, so the bad checksum before "hello" is not reported. Mixed formats also give none,
    // yet each record is still checked, and the S9 line at index 1 is found damaged.
    for (const Case& c : cases) {
        const TextCheck check = checkTextLines(linesToSend(splitLines(c.file)));
        EXPECT_EQ(check.format, c.format) << c.name;
        EXPECT_EQ(check.damagedRecord, c.damaged) << c.name;
        EXPECT_EQ(check.longLine, -1) << c.name;
    }
}

TEST(FirmwareFormat, ALineLongerThanABootLoaderTakesIsFoundWhateverItHolds) {
    // A line of exactly maximumLineLength characters, plus the carriage return that linesToSend
    // adds, is not counted as too long.
    const QByteArray longest(maximumLineLength, 'A');
    EXPECT_EQ(checkTextLines(linesToSend(splitLines(longest + "\r\n" + longest))).longLine, -1)
        << "1024 characters and the carriage return";
    const struct {
        QByteArray file;
        int line;
        int length;
    } cases[] = {
        {":00000001FF\r\n" + longest + "B\r\n", 1, maximumLineLength + 1},
        {QByteArray(1024 * 1024, 'A'), 0, 1024 * 1024}, // one line of 1 MiB
        {":" + QByteArray(2000, '0') + "\r\n", 0, 2001},
    };
    // longLine is the index of the first line that is too long, and longLineLength is its length
    // without the carriage return, e.g. 2001 for a colon followed by 2000 zeros.
    for (const auto& c : cases) {
        const TextCheck check = checkTextLines(linesToSend(splitLines(c.file)));
        EXPECT_EQ(check.longLine, c.line) << c.length;
        EXPECT_EQ(check.longLineLength, c.length);
    }
}
