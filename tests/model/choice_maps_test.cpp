/*
 * Checks the ordered text-to-number choice lists built from the loaded language and the lookups on
 * them. A TextToNumberMap is walked as a sequence of text and number pairs, so a position in the
 * list and the number stored with a text are separate things, and the tests check both. Later
 * tests cover how equal texts merge into one entry and how a row's zone and relay lists are
 * narrowed and then restored by reloadDropDowns.
 */
#include "model/choice_maps.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "receiver_fixture.h"

#include <gtest/gtest.h>

using fixture::text;

using namespace transmittersTab;

namespace {

// Collects the texts in list order, so comparing the result also checks the order of the entries.
QStringList keysOf(const TextToNumberMap& map) {
    QStringList keys;
    for (const auto& entry : map) {
        keys << entry.first;
    }
    return keys;
}
} // namespace

TEST(ChoiceMaps, EnglishMapsHoldTheLanguageTextsInListOrderWithTheirNumbers) {
    fixture::loadEnglish();
    // Eleven types; from position 9 on the number is no longer the position, as entry 9 holds
    // number 14.
    ASSERT_EQ(typeValItems.size(), 11U);
    EXPECT_EQ(typeValItems[8], std::make_pair(text("frm_pager_menu_line28"), 8));
    EXPECT_EQ(typeValItems[9], std::make_pair(text("frm_pager_menu_line34"), 14));
    EXPECT_EQ(keysOf(zoneValItems), QStringList({text("frm_receiver_zone_1"), text("frm_receiver_zone_2"),
                                                 text("frm_receiver_zone_3")}));
    // Zone 2's text sits at position 1 but carries number 2, and the lookups below show that zone
    // 3's text carries 1.
    EXPECT_EQ(numberOfChoice(zoneValItems, text("frm_receiver_zone_2")), 2);
    EXPECT_EQ(numberOfChoice(relayValItems, text("frm_relay_acc_3")), 2);
    EXPECT_EQ(notificationValItems.size(), 2U);
    EXPECT_EQ(alarmTypeValItems.size(), 2U);
}

TEST(ChoiceMaps, LookupsWalkTheMapInOrder) {
    fixture::loadEnglish();
    struct Case {
        const TextToNumberMap& map;
        int number;
        QString expected;
    };
    // Numbers with no entry, such as type 9 or relay -1, give an empty text rather than a
    // neighbouring entry.
    const Case cases[] = {
        {zoneValItems, 2, text("frm_receiver_zone_2")},
        {zoneValItems, 1, text("frm_receiver_zone_3")},
        {typeValItems, 9, ""},
        {typeValItems, 14, text("frm_pager_menu_line34")},
        {typeValItems, 15, text("frm_pager_menu_line35")},
        {relayValItems, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getListSelectedValue(c.map, c.number), c.expected) << c.number;
    }
    // getItemIndexByValue returns the position, 2 for zone 3 although its number is 1; an unknown
    // text gives -1, as numberOfChoice does for the placeholder type text.
    EXPECT_EQ(getItemIndexByValue(zoneValItems, text("frm_receiver_zone_3")), 2);
    EXPECT_EQ(getItemIndexByValue(zoneValItems, "Standart"), -1);
    EXPECT_EQ(numberOfChoice(typeValItems, "Opti scan"), -1);
    // selectItemByValue falls back to the first entry for a text not in the list, and to an empty
    // text when the list itself is empty.
    EXPECT_EQ(selectItemByValue(relayValItems, ""), text("frm_relay_acc_1"));
    EXPECT_EQ(selectItemByValue(relayValItems, text("frm_relay_acc_3")), text("frm_relay_acc_3"));
    EXPECT_EQ(selectItemByValue(TextToNumberMap{}, "x"), "");
}

TEST(ChoiceMaps, EqualTextsGiveOneEntryAtTheFirstPositionWithTheLastNumber) {
    TextToNumberMap map;
    insertChoice(map, "a", 0);
    insertChoice(map, "b", 1);
    // The second "a" overwrites the number but keeps the first position, so the list stays at two
    // entries.
    insertChoice(map, "a", 5);
    ASSERT_EQ(map.size(), 2U);
    EXPECT_EQ(map[0], std::make_pair(QString("a"), 5));

    // Without a language every key looks up as "": each map collapses to one entry.
    initializeData();
    // All type texts merge into one entry, holding the number of the last one inserted, 15.
    EXPECT_EQ(typeValItems, TextToNumberMap({{"", 15}}));
    EXPECT_EQ(tabRow(0).zoneItems.entries(), QStringList({""}));
}

TEST(ChoiceMaps, ZoneAndRelayNarrowingsLastUntilTheNextReload) {
    fixture::loadEnglish();
    // With 1 only zone 3's text is left, with 2 the first two zones; the second call brings back
    // entries the first removed, so each call starts again from the full list.
    setZoneItem(3, 1);
    EXPECT_EQ(tabRow(3).zoneItems.entries(), QStringList({text("frm_receiver_zone_3")}));
    setZoneItem(3, 2);
    EXPECT_EQ(tabRow(3).zoneItems.entries(),
              QStringList({text("frm_receiver_zone_1"), text("frm_receiver_zone_2")}));
    setZoneItem(4, 0);
    EXPECT_EQ(tabRow(4).zoneItems.entries().size(), 2);
    // Relay 2 leaves acc_1 and acc_3 on row 3, while relay 3 on row 4 keeps all three entries.
    setRelayAccItem(3, 2);
    EXPECT_EQ(tabRow(3).relayItems.entries(),
              QStringList({text("frm_relay_acc_1"), text("frm_relay_acc_3")}));
    setRelayAccItem(4, 3);
    EXPECT_EQ(tabRow(4).relayItems.entries().size(), 3);

    // The reload gives row 3 its full zone and relay lists back.
    reloadDropDowns();
    EXPECT_EQ(tabRow(3).zoneItems.entries().size(), 3);
    EXPECT_EQ(tabRow(3).relayItems.entries().size(), 3);

    // The learn handling narrows by the row's shown zone, and not at all for a text that is no zone.
    tabRow(5).zoneController.setText(text("frm_receiver_zone_3"));
    reduceZoneDD_Items(5);
    EXPECT_EQ(tabRow(5).zoneItems.entries().size(), 1);
    tabRow(6).zoneController.setText("Zone from another language");
    reduceZoneDD_Items(6);
    EXPECT_EQ(tabRow(6).zoneItems.entries().size(), 3);
}
