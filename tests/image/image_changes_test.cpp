/*
 * Tests imageChanges and unshownByteChanges. imageChanges compares two device images field by
 * field through a receiver, pager or repeater layout and gives one FieldChange per changed field,
 * with place, before and after in the user's language. unshownByteChanges lists as byte runs the
 * bytes no field covers and the fields the encoder keeps. By default fields are compared as the
 * screens show them, so bytes hidden on display are no change; FieldComparison::storedBytes
 * compares the raw bytes and shows them in hex. An image too short for a field throws CodecError
 * naming that field.
 */
#include "i18n/i18n_manager.h"
#include "image/image_changes.h"
#include "image/pager_layout.h"
#include "image/receiver_layout.h"
#include "image/repeater_layout.h"
#include "model/choice_maps.h"
#include "receiver_fixture.h"
#include "sim/default_images.h"

#include <gtest/gtest.h>

namespace {

// Turns each receiver change into its one-line text, place then before -> after, in the order
// imageChanges gives them.
QStringList changeTexts(const QByteArray& before, const QByteArray& after) {
    QStringList texts;
    for (const FieldChange& change : imageChanges(receiverLayout::layout(), before, after)) {
        texts << change.text();
    }
    return texts;
}

} // namespace

TEST(ImageChanges, AReceiverEditListsEachChangedFieldInTheTechniciansWords) {
    QByteArray before = fixture::receiverImage();
    fixture::Slot slot;
    slot.name = "Room 12";
    slot.wiId = 0x0A0B0C;
    // Slot index 2 counts from zero, so it shows as Transmitter 3.
    fixture::putSlot(before, 2, slot);
    QByteArray after = before;
    slot.name = "Room 12 bed";
    slot.wiId = 0xA1B2C3;
    fixture::putSlot(after, 2, slot);
    // Slots are 38 bytes apart: 15 * 38 + 30 = 600 is byte 30 of slot 16, shown as Transmitter 16,
    // relay 2.
    after[15 * 38 + 30] = 3; // relay of the second alarm line of the last slot
    // Offset 610 is the buzzer volume, 7 in the receiver image used here.
    after[610] = 5;
    fixture::putText(after, 631, 16, "Ward B");

    // Order follows the layout: slot fields in slot order, then the device settings. Wireless IDs
    // print in hex without leading zeros, so 0x0A0B0C shows as A0B0C.
    const QStringList expected{
        "Transmitter 3: name 'Room 12' -> 'Room 12 bed'",
        "Transmitter 3: wireless ID A0B0C -> A1B2C3",
        "Transmitter 16: relay 2 0 -> 3",
        "Buzzer volume: 7 -> 5",
        "Device name: 'Ward 3 receiver' -> 'Ward B'",
    };
    EXPECT_EQ(changeTexts(before, after), expected);
}

TEST(ImageChanges, APagerEditListsEntriesNamesSettingsAndMenuTextsButNotTheLogbook) {
    using namespace pagerLayout;
    const QByteArray before = sim::defaultsForCode(7).image;
    QByteArray after = before;
    after.replace(nameStart(2), nameSize, QByteArray("Room 12 bed").leftJustified(nameSize, ' '));
    // The three ID bytes are stored most significant first, so a1b2c3 reads back as A1B2C3.
    after.replace(entryStart(2), 3, QByteArray::fromHex("a1b2c3")); // most significant byte first
    after[3168] = static_cast<char>(before.at(3168) + 1);           // buzzer volume by day
    after.replace(menuStart + 5 * menuLineSize, menuLineSize,
                  QByteArray("Beep").leftJustified(menuLineSize, '\0'));
    after[imageSize - 100] = static_cast<char>(~before.at(imageSize - 100)); // the logbook: the device's own

    const std::vector<FieldChange> changes = imageChanges(layout(), before, after);
    QStringList places;
    for (const FieldChange& change : changes) {
        places << change.place;
    }
    EXPECT_EQ(places, (QStringList{"Transmitter 3: wireless ID", "Transmitter 3: name",
                                   "Buzzer volume by day", "Menu line 6: text"}));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].after, "A1B2C3");
    EXPECT_EQ(changes[1].after, "'Room 12 bed'");
    EXPECT_EQ(changes[3].after, "'Beep'");
}

TEST(ImageChanges, ARepeaterEditListsItsNameAndSettings) {
    const QByteArray before = sim::defaultsForCode(4).image;
    QByteArray after = before;
    after.replace(631, 16, QByteArray("Corridor 2").leftJustified(16, ' '));
    after[647] = static_cast<char>(before.at(647) ^ 1); // message interval
    // Byte 700 lies in no repeater field, so exactly two changes come back.
    after[700] = static_cast<char>(~before.at(700));    // not used by the program
    const std::vector<FieldChange> changes = imageChanges(repeaterLayout::layout(), before, after);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(
        changes[0].text(),
        QString("Device name: '%1' -> 'Corridor 2'").arg(decodeFixedText(before.mid(631, 16)).trimmed()));
    EXPECT_EQ(changes[1].text(), QString("Message interval: %1 -> %2")
                                     .arg(static_cast<int>(before.at(647)))
                                     .arg(static_cast<int>(after.at(647))));
}

TEST(ImageChanges, BytesOutsideTheEncodersFieldsAndTheDevicesOwnStatusAreNoChange) {
    const QByteArray before = fixture::receiverImage();
    QByteArray after = before;
    // Byte 20 is the first slot's status byte, which the device sets and the encoder keeps; byte
    // 620 lies in no field.
    after[20] = static_cast<char>(0x80); // status byte: low battery, set by the device
    after[620] = 0x55;                   // not used by the program
    EXPECT_TRUE(changeTexts(before, after).isEmpty());
    // Identical images give no change.
    EXPECT_TRUE(changeTexts(before, before).isEmpty());
}

TEST(ImageChanges, ByteForByteAFieldThatOnlyLooksTheSameIsAChangeShownInHex) {
    const QByteArray before = fixture::receiverImage(); // names padded with spaces
    QByteArray after = before;
    // 0xDF at the end of the name's padding is a UTF-8 lead byte with nothing after it, so
    // decodeFixedText leaves it out and the shown name stays the same.
    after[19] = static_cast<char>(0xDF); // a lone UTF-8 lead byte in the padding: left out when shown
    EXPECT_TRUE(changeTexts(before, after).isEmpty()) << "the screens show the same name";
    const std::vector<FieldChange> stored =
        imageChanges(receiverLayout::layout(), before, after, FieldComparison::storedBytes);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].place, "Transmitter 1: name");
    EXPECT_TRUE(stored[0].after.endsWith("20 df")) << stored[0].after.toStdString();
}

TEST(ImageChanges, AnImageThatLacksAFieldIsRefusedNamingIt) {
    const QByteArray full = fixture::receiverImage();
    try {
        // 640 bytes end inside the device name, which needs bytes 631 to 646, so reading that
        // field throws.
        changeTexts(full, full.left(640));
        FAIL() << "no error";
    } catch (const CodecError& error) {
        EXPECT_TRUE(QString(error.what()).contains("device name")) << error.what();
    }
}

TEST(ImageChanges, PlacesAndChoicesReadAsTheScreensShowThemInTheUsersLanguage) {
    // Loads the German texts before initializeData, so the places and choices below come out in
    // German.
    I18Manager().readFileContent("DEUTSCH");
    initializeData();
    QByteArray before = fixture::receiverImage();
    QByteArray after = before;
    after[2 * fixture::slotSize + 21] = 1;  // zone of slot 3: standard -> man down
    after[15 * fixture::slotSize + 30] = 3; // relay of line 2 of slot 16: unused -> buzzer
    after[611] = 1;                         // green LED
    // 7 has no entry among the screen's choices, so the plain number is shown.
    after[608] = 7;                         // on/off button: a number the screens have no choice for
    after[613] = 40;                        // man-down delay: a plain number
    // The record text from the language file joins the slot number and the field name, so the
    // separator differs by language: a colon in English, a comma here.
    const QStringList expected{
        "Sender 3, Zone Standard -> Man-Down",
        "Sender 16, Relais / Summer der Zeile 2 0 -> Summer",
        QString("Ein/Aus-Taste: %1 -> 7").arg(fixture::text("frm_rbOnOffButtonPushTime")),
        "Grüne LED: Leuchtet dauerhaft -> Erlischt nach 2 Sekunden",
        "Man-Down-Verzögerung: 30 -> 40",
    };
    EXPECT_EQ(changeTexts(before, after), expected);

    using namespace pagerLayout;
    const QByteArray pagerBefore = sim::defaultsForCode(7).image;
    QByteArray pagerAfter = pagerBefore;
    // Each byte flips between 0 and 1 whatever the default, so the expected values accept either
    // direction.
    pagerAfter[3169] = static_cast<char>(pagerBefore.at(3169) == 0 ? 1 : 0); // vibration by day
    pagerAfter[3172] = static_cast<char>(pagerBefore.at(3172) == 0 ? 1 : 0); // may change the vibration
    pagerAfter.replace(menuStart + 5 * menuLineSize, 4, "Beep");
    QStringList places;
    QStringList values;
    for (const FieldChange& change : imageChanges(layout(), pagerBefore, pagerAfter)) {
        places << change.place;
        values << change.before + " -> " + change.after;
    }
    EXPECT_EQ(places,
              (QStringList{"Vibration am Tag", "Benutzer darf die Vibration ändern", "Menüzeile 6, Text"}));
    EXPECT_TRUE(values[0] == "Ein -> Aus" || values[0] == "Aus -> Ein") << values[0].toStdString();
    EXPECT_TRUE(values[1] == "Ja -> Nein" || values[1] == "Nein -> Ja") << values[1].toStdString();
}

TEST(ImageChanges, EveryFieldTheUserCanSeeHasANameInTheLanguageFiles) {
    fixture::loadEnglish();
    for (const ImageLayout* layout :
         {&receiverLayout::layout(), &pagerLayout::layout(), &repeaterLayout::layout()}) {
        for (const LayoutRegion& region : *layout) {
            if (region.recordName != nullptr) {
                ASSERT_NE(region.recordKey, nullptr) << region.recordName;
                // A record text must contain %2, where the field name goes.
                EXPECT_TRUE(I18Manager::getString(region.recordKey).contains("%2")) << region.recordKey;
            }
            for (const ImageField& field : region.fields()) {
                // Fields the encoder keeps are not shown on the screens, so they need no label.
                if (field.keptOnEncode) {
                    continue;
                }
                ASSERT_NE(field.label.key, nullptr) << field.name;
                EXPECT_FALSE(I18Manager::getString(field.label.key).isEmpty()) << field.label.key;
                // A label must contain %1 exactly when its number is above 0, as with relay 2 of a
                // line.
                EXPECT_EQ(I18Manager::getString(field.label.key).contains("%1"), field.label.number > 0)
                    << field.name;
            }
        }
    }
}

// Bytes that no field covers, and the fields the encoder keeps, are listed as byte runs, so a
// write never changes more than the list shows; bytes a field covers are not listed twice.
TEST(ImageChanges, BytesOutsideEveryFieldAreListedAsRuns) {
    const QByteArray before = fixture::receiverImage();
    QByteArray after = before;
    // 80 bytes, 700 to 779, lie in no receiver field.
    for (int at = 700; at < 780; ++at) {
        after[at] = static_cast<char>(~before.at(at));
    }
    after[20] = static_cast<char>(~before.at(20)); // the first slot's status byte, which the encoder keeps
    after[610] = 5;                                // the buzzer volume, a field
    QStringList texts;
    for (const FieldChange& change : unshownByteChanges(receiverLayout::layout(), before, after)) {
        texts << change.text();
    }
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    // Runs come in byte order, and a one-byte run is named by a single number. The buzzer volume
    // at 610 is a field, so it is not listed again.
    EXPECT_TRUE(texts[0].startsWith("Bytes 20 (not shown on any page): ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Bytes 700-779 (not shown on any page): ")) << texts[1].toStdString();
    // A long run shows only its first bytes, followed by an ellipsis.
    EXPECT_TRUE(texts[1].endsWith(" …")) << "a long run shows its first bytes";

    EXPECT_TRUE(unshownByteChanges(receiverLayout::layout(), before, before).empty());
    const std::vector<FieldChange> shorter =
        unshownByteChanges(receiverLayout::layout(), before, before.left(776));
    ASSERT_EQ(shorter.size(), 1u) << "bytes one image lacks differ";
    EXPECT_TRUE(shorter[0].place.startsWith("Bytes 776-779")) << shorter[0].place.toStdString();
}
