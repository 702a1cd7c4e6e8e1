/*
 * Feeds built identification frames to applyIdentification and reads back the code, device type,
 * name, image size and picture that it sets. A table covers the known codes and the fallback for
 * others, and two tests show how a frame too short to carry the code is treated after a known
 * device and on a first connection.
 */
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/identification.h"

#include <gtest/gtest.h>

namespace {

// The code byte is written only when the frame reaches past identificationCodeOffset. Shorter
// frames stay all zeros. The tests use 26 bytes for a frame with a code and 25 for one without.
QByteArray initResponse(int length, int code) {
    QByteArray frame(length, '\0');
    if (length > identificationCodeOffset) {
        frame[identificationCodeOffset] = static_cast<char>(code);
    }
    return frame;
}

struct CodeCase {
    int code;
    DeviceType type;
    const char* name;
    int imageSize;
    const char* picture;
};

class IdentificationTable : public testing::TestWithParam<CodeCase> {};

} // namespace

TEST_P(IdentificationTable, CodeSetsKindNameSizeAndPicture) {
    const CodeCase& expected = GetParam();
    screenConnection().applyIdentification(initResponse(26, expected.code));
    EXPECT_EQ(screenConnection().deviceCode, expected.code);
    EXPECT_EQ(screenConnection().currentDeviceType, expected.type);
    EXPECT_EQ(screenConnection().deviceTypeName, expected.name);
    EXPECT_EQ(screenConnection().programDataSize, expected.imageSize);
    EXPECT_EQ(screenConnection().devicePicture, expected.picture);
}

// Codes 0, 5, 11 and 255 all fall back to Pager.
INSTANTIATE_TEST_SUITE_P(
    AllCodes, IdentificationTable,
    testing::Values(CodeCase{3, DeviceType::RECEIVER, "Receiver", 780, "images/receiver.png"},
                    CodeCase{6, DeviceType::RECEIVER, "Receiver", 780, "images/receiver.png"},
                    CodeCase{4, DeviceType::REPEATER, "Repeater", 780, "images/repeater.png"},
                    CodeCase{7, DeviceType::PAGER_NEXT_GEN, "Pager Next Gen.", 12287, "images/pager3.png"},
                    CodeCase{8, DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 1 relay", 780,
                             "images/receiver.png"},
                    CodeCase{9, DeviceType::RECEIVER_NEXT_GEN, "Receiver Next Gen. with 2 relay", 780,
                             "images/receiver.png"},
                    CodeCase{10, DeviceType::REPEATER_NEXT_GEN, "Repeater Next Gen", 780,
                             "images/repeater.png"},
                    CodeCase{0, DeviceType::PAGER, "Pager", 12287, "images/pager2.png"},
                    CodeCase{5, DeviceType::PAGER, "Pager", 12287, "images/pager2.png"},
                    CodeCase{11, DeviceType::PAGER, "Pager", 12287, "images/pager2.png"},
                    CodeCase{255, DeviceType::PAGER, "Pager", 12287, "images/pager2.png"}),
    [](const testing::TestParamInfo<CodeCase>& caseInfo) {
        return "code" + std::to_string(caseInfo.param.code);
    });

// With no identification applied, the state is the logo and DeviceType::NONE.
TEST(Identification, BeforeAnyIdentificationTheHomePictureIsTheLogo) {
    EXPECT_EQ(screenConnection().devicePicture, "images/logo.png");
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::NONE);
}

TEST(Identification, AFrameWithoutCodeOnlyShowsTheReceiverPicture) {
    screenConnection().applyIdentification(initResponse(26, 4));
    // A frame without a code after a repeater keeps the type, name, code 4 and size, and only the
    // picture changes.
    screenConnection().applyIdentification(initResponse(25, 7));

    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::REPEATER);
    EXPECT_EQ(screenConnection().deviceTypeName, "Repeater");
    EXPECT_EQ(screenConnection().deviceCode, 4);
    EXPECT_EQ(screenConnection().programDataSize, 780);
    EXPECT_EQ(screenConnection().devicePicture, "images/receiver.png");
}

TEST(Identification, AFrameWithoutCodeOnAFirstConnectionIsAReceiver) {
    // With no earlier identification, a frame without a code gives a Receiver with a 780-byte
    // image.
    screenConnection().applyIdentification(initResponse(25, 7));
    EXPECT_EQ(screenConnection().currentDeviceType, DeviceType::RECEIVER);
    EXPECT_EQ(screenConnection().programDataSize, 780);
    EXPECT_EQ(screenConnection().devicePicture, "images/receiver.png");
}
