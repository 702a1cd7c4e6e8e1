#include "random_image.h"
// A save writes only what the user changed: decoding an image of any bytes and encoding it
// with no edit gives every byte back, for every device kind; one edit changes only its field.

#include "core/text_controller.h"
#include "device/image_kinds.h"
#include "device/learning.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/identification.h"
#include "model/choice_maps.h"
#include "model/pager_settings.h"
#include "model/receiver_settings.h"
#include "model/repeater_settings.h"
#include "model/tab_row.h"
#include "model/transmitter_table.h"

#include <QRandomGenerator>
#include <array>
#include <gtest/gtest.h>

namespace {

constexpr int pagerMenuStart = 3200;
constexpr int pagerMenuEnd = 3960; // 38 texts of 20 bytes, set in the program's language on every save

struct KindCase {
    int code;
    TextController& (*deviceName)();
    int nameOffset;      // device name, 16 bytes
    int transmitterName; // offset of transmitter 3's name (20 bytes); -1: no transmitters
    bool menuTexts;      // a pager: the menu region is the program's own
};

const std::array<KindCase, 7> kinds{{
    {3, settingsTab::devNameController, 631, 2 * 38, false},
    {4, settingsTabRepeater::devNameController, 631, -1, false},
    {5, settingsTabPager::devNameController, 3152, 512 + 2 * 20, true},
    {7, settingsTabPager::devNameController, 3152, 512 + 2 * 20, true},
    {8, settingsTab::devNameController, 631, 2 * 38, false},
    {9, settingsTab::devNameController, 631, 2 * 38, false},
    {10, settingsTabRepeater::devNameController, 631, -1, false},
}};

// Decodes the image as the kind with that code, as a read does (without the logbook).
void decodeAs(int code, const QByteArray& image) {
    const DeviceIdentity identity = identityForCode(code);
    screenConnection().currentDeviceType = identity.type;
    screenConnection().deviceCode = code;
    screenConnection().serialNumber = "PG28A500123"; // a pager of 128 transmitters
    screenConnection().programDataSize = identity.imageSize;
    screenConnection().programData = image;
    displayProgramming(image);
}

QByteArray encodeScreens() {
    const ImageKind* kind = imageKindFor(screenConnection().currentDeviceType);
    ensureRowsFilled();
    return kind->encodeImage(screenConnection().programData);
}

// Offsets where the images differ, the pager's menu region left out.
QList<int> differences(const QByteArray& a, const QByteArray& b, bool menuTexts) {
    QList<int> offsets;
    for (int i = 0; i < a.size(); ++i) {
        if (menuTexts && i >= pagerMenuStart && i < pagerMenuEnd) {
            continue;
        }
        if (a[i] != b[i]) {
            offsets << i;
        }
    }
    return offsets;
}

// No byte outside [start, start + width) differs, and the field holds the text, space padded.
void expectOnlyField(const QByteArray& before, const QByteArray& after, const KindCase& kind, int start,
                     int width, const QByteArray& text, quint32 seed) {
    for (int offset : differences(before, after, kind.menuTexts)) {
        EXPECT_TRUE(offset >= start && offset < start + width)
            << "code " << kind.code << " seed " << seed << ": byte " << offset << " changed";
    }
    EXPECT_EQ(after.mid(start, width), text.leftJustified(width, ' '))
        << "code " << kind.code << " seed " << seed;
}

class InPlaceSave : public ::testing::Test {
protected:
    void SetUp() override {
        I18Manager().readFileContent("English");
        initializeData();
    }
};

} // namespace

TEST_F(InPlaceSave, AnEmptyEditGivesEveryByteOfARandomImageBack) {
    for (const KindCase& kind : kinds) {
        for (quint32 seed : {1U, 2U, 3U, 4U}) {
            const QByteArray image = randomImage(seed * 100 + static_cast<quint32>(kind.code),
                                                 identityForCode(kind.code).imageSize);
            decodeAs(kind.code, image);
            const QByteArray encoded = encodeScreens();
            ASSERT_EQ(encoded.size(), image.size());
            EXPECT_EQ(differences(image, encoded, kind.menuTexts), QList<int>())
                << "code " << kind.code << " seed " << seed;
            // What the change list would show: nothing.
            EXPECT_EQ(differences(image, encodeScreens(), kind.menuTexts).size(), 0)
                << "a second encoding too";
        }
    }
}

TEST_F(InPlaceSave, ADeviceNameEditChangesOnlyTheNameBytes) {
    for (const KindCase& kind : kinds) {
        for (quint32 seed : {5U, 6U}) {
            const QByteArray image = randomImage(seed * 100 + static_cast<quint32>(kind.code),
                                                 identityForCode(kind.code).imageSize);
            decodeAs(kind.code, image);
            kind.deviceName().setText("Ward 7");
            expectOnlyField(image, encodeScreens(), kind, kind.nameOffset, 16, "Ward 7", seed);
        }
    }
}

TEST_F(InPlaceSave, ATransmitterNameEditChangesOnlyThatNamesBytes) {
    for (const KindCase& kind : kinds) {
        if (kind.transmitterName < 0) {
            continue;
        }
        for (quint32 seed : {7U, 8U}) {
            const QByteArray image = randomImage(seed * 100 + static_cast<quint32>(kind.code),
                                                 identityForCode(kind.code).imageSize);
            decodeAs(kind.code, image);
            transmittersTab::tabRow(2).nameController.setText("Bed 12");
            expectOnlyField(image, encodeScreens(), kind, kind.transmitterName, 20, "Bed 12", seed);
        }
    }
}

TEST_F(InPlaceSave, AValueChangedAndChangedBackReturnsTheDevicesOwnBytes) {
    for (const KindCase& kind : kinds) {
        const QByteArray image =
            randomImage(900 + static_cast<quint32>(kind.code), identityForCode(kind.code).imageSize);
        decodeAs(kind.code, image);
        const QString shown = kind.deviceName().text();
        kind.deviceName().setText("Ward 7");
        screenConnection().programData = encodeScreens(); // stored, as a learn or a save stores it
        kind.deviceName().setText(shown);
        EXPECT_EQ(differences(image, encodeScreens(), kind.menuTexts), QList<int>()) << "code " << kind.code;
    }
}

TEST_F(InPlaceSave, WithoutADecodedImageEveryFieldIsWritten) {
    // Nothing was decoded: the encoder cannot tell an edit from the image, so it writes all.
    const DeviceIdentity identity = identityForCode(4);
    screenConnection().currentDeviceType = identity.type;
    const QByteArray image = randomImage(42, identity.imageSize);
    settingsTabRepeater::devNameController().setText("Hall");
    const QByteArray encoded = imageKindFor(identity.type)->encodeImage(image);
    EXPECT_EQ(encoded.mid(631, 16), QByteArray("Hall").leftJustified(16, ' '));
    EXPECT_EQ(static_cast<quint8>(encoded[648]) <= 1, true) << "the supervision flag written as 0 or 1";
}

TEST_F(InPlaceSave, ALearnStoresOnlyTheLearntWirelessId) {
    const QByteArray image = randomImage(77, identityForCode(7).imageSize);
    decodeAs(7, image);
    // CMD_LEARN_RESP for position 3: STX, LEN, 'i', position, ID (most significant first), RSSI, SUM, ETX.
    QByteArray report = QByteArray::fromHex("0206690312345640");
    int sum = 0;
    for (char b : report) {
        sum += static_cast<unsigned char>(b);
    }
    report.append(static_cast<char>(sum & 0xFF)).append('\x03');
    handleLearnReport(report);
    const QList<int> changed = differences(image, screenConnection().programData, false);
    EXPECT_EQ(changed, QList<int>({8, 9, 10})) << "entry 3's wireless ID only";
    EXPECT_EQ(screenConnection().programData.mid(8, 3).toHex(), "123456");
}

TEST_F(InPlaceSave, ALanguageSwitchBeforeTheSaveChangesNothing) {
    for (const KindCase& kind : kinds) {
        const QByteArray image =
            randomImage(500 + static_cast<quint32>(kind.code), identityForCode(kind.code).imageSize);
        decodeAs(kind.code, image);
        I18Manager().readFileContent("DEUTSCH");
        initializeData(); // the rows follow into the new language
        EXPECT_EQ(differences(image, encodeScreens(), kind.menuTexts), QList<int>()) << "code " << kind.code;
        I18Manager().readFileContent("English");
        initializeData();
    }
}
