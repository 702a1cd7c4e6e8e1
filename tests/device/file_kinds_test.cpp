/*
 * Tests fileKinds::check, which gives the verdict for opening a programming file into a connected
 * device, and kindsOfSize, which lists the file kinds an image size could belong to. Marked files
 * are judged by their device code, serial and size; unmarked ones by size alone. A 780-byte raw
 * file asks which kind it is, because two kinds share that size.
 */
#include "device/file_kinds.h"

#include <gtest/gtest.h>

using fileKinds::Verdict;

namespace {

// A file whose marks name the device code and serial; its image is zeros of the given size, so
// only the marks and the size matter to check.
programmingFile::Contents marked(int code, const QString& serial, int size) {
    return {QByteArray(size, 0), programmingFile::Marks{code, serial, "V1", QDateTime::currentDateTime()}};
}

programmingFile::Contents raw(int size) {
    return {QByteArray(size, 0), std::nullopt};
}

// Type, image size and serial of each test device; the receiver and the repeater share 780 bytes.
const fileKinds::Device receiver{DeviceType::RECEIVER_NEXT_GEN, 780, "RC1"};
const fileKinds::Device repeater{DeviceType::REPEATER, 780, "RP1"};
const fileKinds::Device pager{DeviceType::PAGER_NEXT_GEN, 12287, "PG1"};

} // namespace

// By the cases, codes 3 and 8 both open on a next-generation receiver, another receiver's serial
// asks first, and a wrong size wins over matching marks.
TEST(FileKinds, WhatOpeningAFileIntoADeviceNeeds) {
    const struct {
        const char* what;
        programmingFile::Contents file;
        fileKinds::Device device;
        Verdict verdict;
    } cases[] = {
        {"its own file", marked(8, "RC1", 780), receiver, Verdict::open},
        {"the other generation's receiver", marked(3, "RC1", 780), receiver, Verdict::open},
        {"another receiver", marked(9, "RC2", 780), receiver, Verdict::askSerial},
        {"a receiver's file into a repeater", marked(3, "RP1", 780), repeater, Verdict::otherKind},
        {"a repeater's file into a receiver", marked(10, "RC1", 780), receiver, Verdict::otherKind},
        {"a pager's file into a receiver", marked(7, "RC1", 12287), receiver, Verdict::otherKind},
        // A code the identification does not list is an older pager's, as the device was taken for.
        {"an unlisted code's file into a pager", marked(200, "PG1", 12287), pager, Verdict::open},
        {"an unlisted code's file into a receiver", marked(0, "RC1", 780), receiver, Verdict::otherKind},
        {"a marked file cut short", marked(4, "RP1", 700), repeater, Verdict::wrongSize},
        {"a raw 780-byte file into a repeater", raw(780), repeater, Verdict::askKind},
        {"a raw 780-byte file into a receiver", raw(780), receiver, Verdict::askKind},
        {"a raw pager file", raw(12287), pager, Verdict::open},
        {"a raw file of another size", raw(12287), receiver, Verdict::wrongSize},
        {"an empty raw file", raw(0), pager, Verdict::wrongSize},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileKinds::check(c.file, c.device), c.verdict) << c.what;
    }
}

TEST(FileKinds, ARawFileOfASharedSizeNamesTheKindsToChooseFrom) {
    const std::vector<const fileKinds::FileKind*> choices = fileKinds::kindsOfSize(780);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_STREQ(choices[0]->name, "receiver");
    EXPECT_STREQ(choices[1]->name, "repeater");
    EXPECT_FALSE(fileKinds::kindMatches(*choices[0], repeater)) << "a receiver's image refused by a repeater";
    EXPECT_TRUE(fileKinds::kindMatches(*choices[1], repeater));
    // 12287 bytes fits the pager kind alone, and 781 bytes fits none.
    EXPECT_EQ(fileKinds::kindsOfSize(12287).size(), 1u);
    EXPECT_TRUE(fileKinds::kindsOfSize(781).empty());
}
