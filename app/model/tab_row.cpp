/*
 * Builds the rows' choice lists and the rows themselves, and keeps the 128 rows for the whole run.
 * A ChoiceList holds copies of map keys and emits changed() after every refill or translation, so
 * a box that shows the list can follow. tabRecords() creates all rows on its first call through a
 * function-local static, and tabRecordsCreated() reports whether that call has happened. rowLine
 * maps an alarm-line number onto the row's numbered fields.
 */
#include "model/tab_row.h"

#include "core/console.h"
#include "model/choice_maps.h"

void ChoiceList::fill(const TextToNumberMap& map) {
    _entries.clear();
    for (const auto& entry : map) {
        _entries << entry.first;
    }
    emit changed();
}

// Entries follow the order of `positions`. Positions outside the map are skipped silently; for
// example, {0, 2} on a two-key map gives one entry.
void ChoiceList::fillPositions(const TextToNumberMap& map, std::initializer_list<int> positions) {
    _entries.clear();
    for (int position : positions) {
        if (position >= 0 && static_cast<size_t>(position) < map.size()) {
            _entries << map[static_cast<size_t>(position)].first;
        }
    }
    emit changed();
}

// An entry is matched by its position in `before`. An entry not found there, or whose position is
// past the end of `after`, keeps its text.
void ChoiceList::translate(const TextToNumberMap& before, const TextToNumberMap& after) {
    for (QString& entry : _entries) {
        const int position = getItemIndexByValue(before, entry);
        if (position >= 0 && static_cast<size_t>(position) < after.size()) {
            entry = after[static_cast<size_t>(position)].first;
        }
    }
    emit changed();
}

TabRowRecord::TabRowRecord(int position)
    : index(position), learnButtonController(I18Manager::getString("btnLearn")) {}

TabRowRec::TabRowRec(int position) : TabRowRecord(position) {
    // The lists copy the maps as they stand when the row is created; later map changes reach them
    // only through reloadChoiceLists or translate.
    reloadChoiceLists();
    console::printLine("Dropdown values reload!!!");
}

void TabRowRec::reloadChoiceLists() {
    using namespace transmittersTab;
    typeItems.fill(typeValItems);
    relayItems.fill(relayValItems);
    alarmTypeItems.fill(alarmTypeValItems);
    notificationItems.fill(notificationValItems);
    zoneItems.fill(zoneValItems);
}

RowLine rowLine(TabRowRec& row, int line) {
    switch (line) {
    case 0:
        return {row.relayValue1,          row.relayController1,   row.alarmTypeValue1,
                row.alarmTypeController1, row.notificationValue1, row.notificationController1,
                row.alarmTimeController1};
    case 1:
        return {row.relayValue2,          row.relayController2,   row.alarmTypeValue2,
                row.alarmTypeController2, row.notificationValue2, row.notificationController2,
                row.alarmTimeController2};
    // Any line number other than 0 or 1, including negative ones, gives the third line's fields.
    default:
        return {row.relayValue3,          row.relayController3,   row.alarmTypeValue3,
                row.alarmTypeController3, row.notificationValue3, row.notificationController3,
                row.alarmTimeController3};
    }
}

namespace transmittersTab {

namespace {
bool _rowsCreated = false;
}

bool tabRecordsCreated() {
    return _rowsCreated;
}

std::vector<std::unique_ptr<TabRowRec>>& tabRecords() {
    // The lambda runs once, on the first call. The flag is set at the start of creation, before
    // the rows are built.
    static std::vector<std::unique_ptr<TabRowRec>> rows = [] {
        _rowsCreated = true;
        std::vector<std::unique_ptr<TabRowRec>> created;
        created.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i) {
            created.push_back(std::make_unique<TabRowRec>(i));
        }
        return created;
    }();
    return rows;
}

TabRowRec& tabRow(int index) {
    // at() throws std::out_of_range for an index outside 0..127.
    return *tabRecords().at(static_cast<size_t>(index));
}

} // namespace transmittersTab
