#include "image/image_fields.h"
#include "image/programming_file.h"

#include <gtest/gtest.h>

using programmingFile::Marks;

namespace {

QByteArray sampleImage(int size) {
    QByteArray image(size, 0);
    for (int i = 0; i < size; ++i) {
        image[i] = static_cast<char>(i * 7 + 3);
    }
    return image;
}

const Marks receiverMarks{9, "RC00A104711", "V2.14",
                          QDateTime(QDate(2026, 12, 16), QTime(15, 24, 51), Qt::OffsetFromUTC, 3600)};

} // namespace

TEST(ProgrammingFile, AMarkedFileHoldsTheImageFirstAndItsDeviceBehind) {
    for (const int size : {780, 12287}) {
        const QByteArray image = sampleImage(size);
        const QByteArray file = programmingFile::compose(image, receiverMarks);
        EXPECT_TRUE(file.startsWith(image)) << "a raw-image reader finds the image at the start";
        EXPECT_TRUE(file.endsWith("VEXO-PRG"));
        const programmingFile::Contents read = programmingFile::parse(file);
        EXPECT_EQ(read.image, image);
        ASSERT_TRUE(read.marks.has_value());
        EXPECT_EQ(read.marks->deviceCode, 9);
        EXPECT_EQ(read.marks->serialNumber, "RC00A104711");
        EXPECT_EQ(read.marks->firmwareVersion, "V2.14");
        EXPECT_EQ(read.marks->savedAt, receiverMarks.savedAt);
        EXPECT_EQ(read.marks->savedAt.offsetFromUtc(), 3600);
    }
}

TEST(ProgrammingFile, ARawFileIsAllImage) {
    for (const QByteArray& raw :
         {QByteArray(), QByteArray(780, '\xff'), sampleImage(12287), QByteArray("VEXO-PR")}) {
        const programmingFile::Contents read = programmingFile::parse(raw);
        EXPECT_EQ(read.image, raw);
        EXPECT_FALSE(read.marks.has_value());
    }
}

// Any changed byte, before or in the trailer, and a file cut short are refused; a cut that
// removes the mark leaves what raw readers would see, which is never taken for marked.
TEST(ProgrammingFile, AChangedOrCutFileIsRefused) {
    const QByteArray file = programmingFile::compose(sampleImage(780), receiverMarks);
    for (qsizetype at = 0; at < file.size() - 8; ++at) {
        QByteArray changed = file;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        EXPECT_THROW(programmingFile::parse(changed), CodecError) << "byte " << at;
    }
    for (qsizetype cut = 1; cut < file.size(); ++cut) {
        if (cut <= file.size() - 8) {
            QByteArray shorter = file;
            shorter.remove(cut - 1, 1);
            EXPECT_THROW(programmingFile::parse(shorter), CodecError) << "byte " << cut - 1 << " missing";
        }
        const QByteArray truncated = file.left(cut);
        try {
            EXPECT_FALSE(programmingFile::parse(truncated).marks.has_value()) << cut;
        } catch (const CodecError&) {
        }
    }
}

// A file whose end was lost (a copy broken off) still holds the start of its trailer after the
// image: it is refused as cut, wherever the cut, never read as a raw image of a wrong size. A
// raw file of a wrong size without that start stays raw.
TEST(ProgrammingFile, AFileCutWithinItsTrailerIsRefusedAsCut) {
    for (const int size : {780, 12287}) {
        const QByteArray file = programmingFile::compose(sampleImage(size), receiverMarks);
        for (qsizetype cut = size + 6; cut < file.size(); ++cut) {
            try {
                programmingFile::parse(file.left(cut));
                ADD_FAILURE() << size << "-byte image, cut at " << cut << ": read as raw";
            } catch (const CodecError& error) {
                EXPECT_TRUE(QString::fromUtf8(error.what()).contains("cut short")) << error.what();
            }
        }
    }
    EXPECT_FALSE(programmingFile::parse(sampleImage(780) + QByteArray(30, '\0')).marks.has_value());
}

TEST(ProgrammingFile, ANewerFormatAndOverlongTextsAreRefused) {
    QByteArray file = programmingFile::compose(sampleImage(780), receiverMarks);
    file[780] = 2; // the format version
    const qsizetype footer = file.size() - 14;
    const quint32 crc = programmingFile::crc32(file.left(footer + 2));
    for (int i = 0; i < 4; ++i) {
        file[footer + 2 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    EXPECT_THROW(programmingFile::parse(file), CodecError);

    Marks long_ = receiverMarks;
    long_.serialNumber = QString(256, 'S');
    EXPECT_THROW(programmingFile::compose(sampleImage(780), long_), CodecError);
}

TEST(ProgrammingFile, Crc32IsTheZipChecksum) {
    EXPECT_EQ(programmingFile::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(programmingFile::crc32(""), 0u);
}
