/*
 * Checks the frame builders byte for byte against hex text, the 70-byte block write and its zero
 * padding past the image end, the sum check against single flipped bytes, CRC16 and the two
 * console formatting helpers.
 */
#include "link/frames.h"

#include <gtest/gtest.h>

using namespace frames;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
} // namespace

TEST(Frames, CommandsAreExactlyTheirBytes) {
    struct Case {
        const char* name;
        QByteArray built;
        QByteArray expected;
    };
    // Short commands and the learn command are padded with zeros to 16 bytes. The get-data command
    // is 6 bytes with no padding. For block 256 the block byte holds 00, where block 12 gives 0c.
    const Case cases[] = {
        {"alive", shortCommand(CMD_ALIVE), hex("0201414403") + QByteArray(11, '\0')},
        {"learn stop", shortCommand(CMD_LEARN_STOP), hex("0201505303") + QByteArray(11, '\0')},
        {"firmware", shortCommand(CMD_FWUPDATE), hex("0201464903") + QByteArray(11, '\0')},
        {"get block 12", getDataCommand(12), hex("0202520c6203")},
        {"get block 256 wraps", getDataCommand(256),
         hex("0202520056"
             "03")},
        {"learn slot 200", learnCommand(200), hex("020249c81503") + QByteArray(10, '\0')},
        {"init 14:05:09 3 Feb 2025", initCommand(QDateTime(QDate(2025, 2, 3), QTime(14, 5, 9))),
         hex("0207430e0509030219"
             "86"
             "03")},
    };
    for (const Case& c : cases) {
        // Comparing hex text makes a failure print readable bytes.
        EXPECT_EQ(c.built.toHex(), c.expected.toHex()) << c.name;
    }
}

TEST(Frames, BlockWriteCarriesTheBlockAndZeroesPastTheImageEnd) {
    QByteArray image(780, '\0');
    for (int i = 0; i < image.size(); ++i) {
        // Multiples of 7 make neighbouring bytes differ, so a misplaced offset shows.
        image[i] = static_cast<char>(i * 7);
    }
    const QByteArray block1 = setDataCommand(1, image);
    ASSERT_EQ(block1.size(), 70);
    EXPECT_EQ(block1.left(4).toHex(), "02425701");
    // Block 1 carries image bytes 64 to 127.
    EXPECT_EQ(block1.mid(4, 64), image.mid(64, 64));
    EXPECT_EQ(block1.at(69), ETX);
    EXPECT_TRUE(sumMatches(block1));

    const QByteArray last = setDataCommand(12, image); // bytes 768..779, then zeros
    EXPECT_EQ(last.mid(4, 12), image.mid(768, 12));
    // The remaining 64 − 12 = 52 data bytes are zero.
    EXPECT_EQ(last.mid(16, 52), QByteArray(52, '\0'));
}

TEST(Frames, SumCheckFindsAnyFlippedByte) {
    const QByteArray frame = getDataCommand(5);
    EXPECT_TRUE(sumMatches(frame));
    // Flips each byte from index 2 up to the one before the last, one at a time, with 0x10.
    for (int i = 2; i < frame.size() - 1; ++i) {
        QByteArray flipped = frame;
        flipped[i] = static_cast<char>(flipped.at(i) ^ 0x10);
        EXPECT_FALSE(sumMatches(flipped)) << "byte " << i;
    }
    // A two-byte frame fails the check.
    EXPECT_FALSE(sumMatches(hex("0205")));
}

TEST(Frames, Crc16IsXmodemLowByteFirst) {
    // The check string gives 0x31C3, stored low byte first.
    EXPECT_EQ(crc16("123456789").toHex(), "c331");
    EXPECT_EQ(crc16({}).toHex(), "0000");
    // Zeros leave a CRC that starts at zero unchanged.
    EXPECT_EQ(crc16(QByteArray(64, '\0')).toHex(), "0000");
    EXPECT_EQ(crc16(hex("ff")).toHex(), "f01e"); // 0x1EF0
}

TEST(Frames, ConsoleFormats) {
    EXPECT_EQ(toHex(hex("0201a0ff03")), "0201a0ff03");
    // byteList prints each byte in decimal, inside brackets.
    EXPECT_EQ(byteList(hex("0207ff")), "[2, 7, 255]");
}
