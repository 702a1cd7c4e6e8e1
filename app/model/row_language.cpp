/*
 * Carries the editor rows across a language change. Each chosen text is mapped to the same choice
 * in the rebuilt maps. A caller takes ChoiceMapsSnapshot::current() before the maps are rebuilt;
 * operator== lets it tell whether anything changed. It then passes the old snapshot to
 * translateRowChoices, which reads the new maps itself. Values and text holders are matched by
 * choice number, while choice lists are matched by position.
 */
#include "model/row_language.h"

#include "model/choice_maps.h"
#include "model/row_filling.h"
#include "model/tab_row.h"
#include "model/transmitter.h"

namespace {

// The choice with the same number in after, or the text unchanged when it is no key of before.
void translateChoice(QString& value, TextController& shown, const TextToNumberMap& before,
                     const TextToNumberMap& after) {
    // A value that is not a key of the old map, such as an untouched placeholder, gives a negative
    // number and is left unchanged.
    const int number = numberOfChoice(before, value);
    if (number < 0) {
        return;
    }
    value = getListSelectedValue(after, number);
    shown.setText(value);
}

} // namespace

ChoiceMapsSnapshot ChoiceMapsSnapshot::current() {
    using namespace transmittersTab;
    // The snapshot holds the five maps by value, so it stays valid after the global maps are
    // rebuilt.
    return {typeValItems, zoneValItems, relayValItems, alarmTypeValItems, notificationValItems};
}

bool ChoiceMapsSnapshot::operator==(const ChoiceMapsSnapshot& other) const {
    return type == other.type && zone == other.zone && relay == other.relay && alarmType == other.alarmType &&
           notification == other.notification;
}

void translateRowChoices(const ChoiceMapsSnapshot& before) {
    const ChoiceMapsSnapshot after = ChoiceMapsSnapshot::current();
    for (auto& row : transmittersTab::tabRecords()) {
        // The caption is rebuilt from the learn state rather than translated from the old caption
        // text.
        row->learnButtonController.setText(learnCaption(row->learnState));
        translateChoice(row->typeValue, row->typeController, before.type, after.type);
        translateChoice(row->zoneValue, row->zoneController, before.zone, after.zone);
        for (int line = 0; line < alarmLineCount; ++line) {
            const RowLine choices = rowLine(*row, line);
            translateChoice(choices.relayValue, choices.relayController, before.relay, after.relay);
            translateChoice(choices.alarmTypeValue, choices.alarmTypeController, before.alarmType,
                            after.alarmType);
            translateChoice(choices.notificationValue, choices.notificationController, before.notification,
                            after.notification);
        }
        // ChoiceList::translate works entry by entry, so a narrowed zone or relay list stays
        // narrowed in the new language.
        row->typeItems.translate(before.type, after.type);
        row->zoneItems.translate(before.zone, after.zone);
        row->relayItems.translate(before.relay, after.relay);
        row->alarmTypeItems.translate(before.alarmType, after.alarmType);
        row->notificationItems.translate(before.notification, after.notification);
    }
}
