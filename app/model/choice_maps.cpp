/*
 * Holds the editor's five text-to-number choice maps and rebuilds them from the current language,
 * keeping the list order given here. Lookups go from text to position or number, and from number
 * to text. initializeData snapshots the maps before rebuilding; when rows exist and any text
 * changed, the rows' chosen texts are translated from the old ones.
 */
#include "model/choice_maps.h"

#include "model/row_language.h"
#include "model/tab_row.h"

namespace transmittersTab {

TextToNumberMap typeValItems;
TextToNumberMap zoneValItems;
TextToNumberMap relayValItems;
TextToNumberMap alarmTypeValItems;
TextToNumberMap notificationValItems;

} // namespace transmittersTab

namespace {

struct ChoiceKey {
    const char* languageKey;
    int number;
};

struct MapDefinition {
    TextToNumberMap* map;
    std::initializer_list<ChoiceKey> entries;
};

} // namespace

void initializeData() {
    using namespace transmittersTab;
    const ChoiceMapsSnapshot before = ChoiceMapsSnapshot::current();
    // List order is the order written here, and the number is what gets stored; the zone map's
    // second entry stores 2 and its third stores 1, so position and number can differ.
    const MapDefinition definitions[] = {
        {&typeValItems,
         {{"frm_pager_menu_line20", 0},
          {"frm_pager_menu_line21", 1},
          {"frm_pager_menu_line22", 2},
          {"frm_pager_menu_line23", 3},
          {"frm_pager_menu_line24", 4},
          {"frm_pager_menu_line25", 5},
          {"frm_pager_menu_line26", 6},
          {"frm_pager_menu_line27", 7},
          {"frm_pager_menu_line28", 8},
          {"frm_pager_menu_line34", 14},
          {"frm_pager_menu_line35", 15}}},
        {&zoneValItems, {{"frm_receiver_zone_1", 0}, {"frm_receiver_zone_2", 2}, {"frm_receiver_zone_3", 1}}},
        {&relayValItems, {{"frm_relay_acc_1", 0}, {"frm_relay_acc_2", 1}, {"frm_relay_acc_3", 2}}},
        {&alarmTypeValItems, {{"frm_alarm_type_0", 0}, {"frm_alarm_type_1", 1}}},
        {&notificationValItems, {{"frm_notification_acc_0", 0}, {"frm_notification_acc_1", 1}}},
    };
    for (const MapDefinition& definition : definitions) {
        // Cleared first so texts of the previous language do not remain; two keys that translate
        // to the same text merge into one entry holding the later number.
        definition.map->clear();
        for (const ChoiceKey& entry : definition.entries) {
            insertChoice(*definition.map, I18Manager::getString(entry.languageKey), entry.number);
        }
    }
    // Skipped on the first build (the snapshot's type map is empty) and when no text changed.
    if (tabRecordsCreated() && !before.type.empty() && !(before == ChoiceMapsSnapshot::current())) {
        translateRowChoices(before);
    }
}

void insertChoice(TextToNumberMap& map, const QString& text, int number) {
    for (auto& [key, value] : map) {
        if (key == text) {
            value = number;
            return;
        }
    }
    map.emplace_back(text, number);
}

int getItemIndexByValue(const TextToNumberMap& map, const QString& text) {
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i].first == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString selectItemByValue(const TextToNumberMap& map, const QString& text) {
    if (map.empty()) {
        return {};
    }
    // A text that is not a key, such as one from the previous language, falls back to the first
    // key.
    return getItemIndexByValue(map, text) >= 0 ? text : map.front().first;
}

QString getListSelectedValue(const TextToNumberMap& map, int number) {
    for (const auto& [key, value] : map) {
        if (value == number) {
            return key;
        }
    }
    return {};
}

int numberOfChoice(const TextToNumberMap& map, const QString& text) {
    const int position = getItemIndexByValue(map, text);
    // The zone map's third text sits at position 2 and gives number 1.
    return position < 0 ? -1 : map[static_cast<size_t>(position)].second;
}
