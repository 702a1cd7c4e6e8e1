/*
 * Checks that decoding a receiver image and encoding it back returns every byte for the fixture
 * image and for well-formed random images, and that arbitrary images keep the bytes no field
 * covers and reach a fixed point after one pass. Each round trip runs the fixture's decode, then
 * dataToScreen, then encodeReceiverImage, in that order. Random images come from generators with
 * fixed seeds, so each failure names its seed and can be run again.
 */
#include "image/image_fields.h"
#include "image/receiver_codec.h"
#include "model/transmitter_table.h"
#include "receiver_fixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Decodes, fills the rows from the records and encodes without sending.
QByteArray roundTrip(const QByteArray& image, int code = 3) {
    // The code is passed through as given; the first test runs every random image with both 3 and
    // 9 and expects identical bytes back each time.
    fixture::decodeReceiver(image, code);
    dataToScreen();
    // The encoder is given the image just decoded, which the second test relies on when it expects
    // bytes outside the fields to come back unchanged.
    return encodeReceiverImage(image);
}

QByteArray randomBytes(QRandomGenerator& random, int size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        // bounded(256) yields 0..255, so every byte value, 0x00 and 0xFF included, can appear.
        b = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

void putRandomNames(QRandomGenerator& random, QByteArray& image) {
    // Two of the words hold multi-byte UTF-8 sequences, so names mix one-byte and two-byte
    // characters.
    const char* const words[] = {"Bed",    "Door",        "Pendant",     "Kitchen",
                                 "Zimmer", "S\xC3\xA4ng", "Entr\xC3\xA9"};
    auto randomName = [&] {
        QByteArray name;
        for (int k = 0; k < 3; ++k) {
            name += words[random.bounded(7)];
            name += ' ';
        }
        return name;
    };
    for (int n = 0; n < 16; ++n) {
        // Slots are 38 bytes apart with the name in their first 20 bytes, e.g. slot 2 starts at
        // 76; each name ends with a space because every word is followed by one.
        image.replace(n * 38, 20, encodeFixedText(QString::fromUtf8(randomName()), 20));
    }
    // The 16-byte name at 631 is trimmed first, unlike the slot names, which keep their trailing
    // space.
    image.replace(631, 16, encodeFixedText(QString::fromUtf8(randomName()).trimmed(), 16));
}

// Random bytes everywhere, then every field the receiver conversions read set to a value they
// give back unchanged.
QByteArray randomWellFormedImage(QRandomGenerator& random) {
    // Starting from random bytes leaves every byte no field covers arbitrary, and those bytes must
    // still come back unchanged.
    QByteArray image = randomBytes(random, fixture::receiverSize);
    putRandomNames(random, image);
    const quint8 types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15};
    for (int n = 0; n < 16; ++n) {
        const int s = n * 38;
        // Slot bytes 21 and 25..37 are the ones given chosen values, which is why the second test
        // compares only bytes 0..20 and 22..24 of each slot.
        image[s + 21] = static_cast<char>(random.bounded(3));
        image[s + 25] = static_cast<char>(types[random.bounded(11)]);
        const int extraLines = random.bounded(3);
        const bool continuous = random.bounded(2) == 1;
        for (int line = 0; line < 3; ++line) {
            // The three 4-byte lines start at slot offsets 26, 30 and 34, so the last one ends at
            // 37, the slot's final byte.
            const int l = s + 26 + 4 * line;
            image[l] = static_cast<char>(line <= extraLines ? 1 + random.bounded(3) : 0);
            image[l + 1] = static_cast<char>(random.bounded(2));
            image[l + 2] = static_cast<char>(continuous ? 1 : 0);
            // When continuous is set, all three lines get 1 and 0 in their last two bytes;
            // otherwise they get 0 and any byte.
            image[l + 3] = static_cast<char>(continuous ? 0 : random.bounded(256));
        }
    }
    // Each pair is the minimum and maximum for one settings byte at 608..614, e.g. {5, 60} gives 5
    // + bounded(56), a value in 5..60.
    const int settings[][2] = {{0, 2}, {0, 10}, {1, 10}, {0, 1}, {0, 1}, {5, 60}, {0, 10}};
    for (int k = 0; k < 7; ++k) {
        image[608 + k] =
            static_cast<char>(settings[k][0] + random.bounded(settings[k][1] - settings[k][0] + 1));
    }
    return image;
}

} // namespace

TEST(ReceiverRoundTrip, WellFormedImagesComeBackByteForByte) {
    fixture::loadEnglish();
    EXPECT_EQ(roundTrip(fixture::receiverImage()), fixture::receiverImage());
    for (quint32 seed : {1U, 2U, 3U, 4U, 5U}) {
        QRandomGenerator random(seed);
        const QByteArray image = randomWellFormedImage(random);
        for (int code : {3, 9}) {
            EXPECT_EQ(roundTrip(image, code).toHex(), image.toHex()) << "seed " << seed << " code " << code;
        }
    }
}

TEST(ReceiverRoundTrip, RandomImagesKeepWhatTheyHoldAndSettleAfterOnePass) {
    fixture::loadEnglish();
    for (quint32 seed : {11U, 12U, 13U, 14U}) {
        QRandomGenerator random(seed);
        QByteArray image = randomBytes(random, fixture::receiverSize);
        putRandomNames(random, image);
        // The first pass may change fields holding values outside their range; a second pass over
        // that result must change nothing.
        const QByteArray once = roundTrip(image);
        EXPECT_EQ(roundTrip(once).toHex(), once.toHex()) << "seed " << seed;
        // Bytes no field names, names, status bytes and wireless IDs survive unchanged.
        EXPECT_EQ(once.mid(615, 16), image.mid(615, 16));
        EXPECT_EQ(once.mid(631), image.mid(631));
        for (int n = 0; n < 16; ++n) {
            const int s = n * 38;
            // Per slot, bytes 0..20 and 22..24 are compared, leaving out byte 21 and bytes 25..37.
            EXPECT_EQ(once.mid(s, 21), image.mid(s, 21)) << "seed " << seed << " slot " << n;
            EXPECT_EQ(once.mid(s + 22, 3), image.mid(s + 22, 3)) << "seed " << seed << " slot " << n;
        }
    }
}
