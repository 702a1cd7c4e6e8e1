/*
 * Tests the byte codecs that device images are built from. decodeFixedText and encodeFixedText
 * handle fixed-width text, readNumber and writeNumber handle numbers of one or more bytes in
 * either byte order, and bitOf reads a single bit. readFields and writeFields apply a FieldTable
 * to an image, each entry giving name, offset, size and encoding. They throw CodecError naming a
 * field that does not fit.
 */
#include "image/image_fields.h"

#include <gtest/gtest.h>

TEST(ImageFields, FixedTextLeavesOutBytesThatAreNotUtf8) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {QByteArray(20, '\xFF'), ""},
        {"Ab\xFF"
         "c\xC3",
         "Abc"}, // stray byte, sequence cut at the end
        {"\xC3\x84rzte   ", QString::fromUtf8("\xC3\x84rzte   ")},
        {"\xC0\x80x", "x"},     // overlong form of NUL
        {"\xED\xA0\x80y", "y"}, // surrogate
        {"\xF0\x9F\x94\x94!", QString::fromUtf8("\xF0\x9F\x94\x94!")},
        // A zero byte ends the text (an erased or zero-padded field).
        {QByteArray("a\0b", 3), "a"},
        {QByteArray(16, '\0'), ""},
        {QByteArray("Bed\0\0\0\0", 7), "Bed"},
        {QByteArray("\xFF\0Bed", 5), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeFixedText(c.bytes), c.text) << c.bytes.toHex().toStdString();
    }
}

TEST(ImageFields, FixedTextIsCutAtACharacterBoundaryAndPaddedWithSpaces) {
    struct Case {
        QString text;
        int width;
        QByteArray bytes;
    };
    const QString umlauts = QString(11, QChar(0xC4)); // 22 bytes of UTF-8
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 20, "ABCDEFGHIJKLMNOPQRST"},
        {"Bed", 20, "Bed                 "},
        {umlauts, 20, QString(10, QChar(0xC4)).toUtf8()},
        {QString("1234567890123456789") + QChar(0xC4), 20, "1234567890123456789 "},
        {"", 4, "    "},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encodeFixedText(c.text, c.width);
        EXPECT_EQ(bytes, c.bytes) << c.text.toStdString();
        EXPECT_EQ(bytes.size(), c.width);
    }
}

TEST(ImageFields, NumbersInBothByteOrdersKeepTheBitsThatFit) {
    QByteArray image(6, '\0');
    // Only the low three bytes fit: 0x12 is lost, and 78 56 34 are stored low byte first.
    writeNumber(image, 0, 3, FieldEncoding::littleEndian, 0x12345678);
    writeNumber(image, 3, 3, FieldEncoding::bigEndian, 0xABCDEF);
    EXPECT_EQ(image.toHex(), "785634abcdef");
    EXPECT_EQ(readNumber(image, 0, 3, FieldEncoding::littleEndian), 0x345678U);
    EXPECT_EQ(readNumber(image, 3, 3, FieldEncoding::bigEndian), 0xABCDEFU);
    EXPECT_EQ(readNumber(image, 3, 1, FieldEncoding::byte), 0xABU);
    // Bits count from 0 at the lowest, so bit 7 is set in 0x85 and clear in 0x05.
    EXPECT_EQ(bitOf(0x85, 7), 1);
    EXPECT_EQ(bitOf(0x05, 7), 0);
}

TEST(ImageFields, TablesReadAndWriteTheirFieldsAndNameAFieldThatDoesNotFit) {
    // Entries give name, label, offset, size and encoding; the true on "kept" marks a field the
    // encoder keeps.
    const FieldTable table{
        {"label", {}, 0, 4, FieldEncoding::text},
        {"kept", {}, 4, 1, FieldEncoding::byte, true},
        {"count", {}, 5, 2, FieldEncoding::bigEndian},
    };
    QByteArray image = QByteArray("ab  \x09\x01\x02", 7);
    FieldValues values = readFields(image, 0, table);
    EXPECT_EQ(values[0].text, "ab  ");
    EXPECT_EQ(values[1].number, 9U);
    EXPECT_EQ(values[2].number, 0x102U);
    values[0].text = "xyz12";
    values[1].number = 0;
    values[2].number = 0x1FFFF;
    writeFields(image, 0, table, values);
    // "xyz12" is cut to the 4-byte width. The kept byte stays 9 though its value was set to 0, and
    // 0x1FFFF keeps its low 16 bits, FF FF.
    EXPECT_EQ(image, QByteArray("xyz1\x09\xFF\xFF", 7));

    try {
        // Six bytes end before "count", which needs offsets 5 and 6, so the error names that field
        // and its offset.
        readFields(image.left(6), 0, table);
        FAIL();
    } catch (const CodecError& error) {
        const QString message = error.what();
        EXPECT_TRUE(message.contains("count")) << error.what();
        EXPECT_TRUE(message.contains("offset 5")) << error.what();
    }
}
