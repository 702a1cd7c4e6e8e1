/*
 * Fills editor rows from transmitter records, chooses the learn-button state, and narrows or
 * refills each row's choice lists. setTransmitterBoxData writes the row's texts and selected
 * values, walks the three alarm lines through rowLine and transmitterLine, and then settles the
 * learn state from the wireless ID it has just shown. Zone and relay narrowing rebuild one row's
 * ChoiceList from chosen positions of the shared maps and then request a window refresh.
 */
#include "model/row_filling.h"

#include "core/console.h"
#include "core/window_refresh.h"
#include "model/choice_maps.h"

namespace {

// getListSelectedValue turns the choice number into its key, and the selected value and the text
// holder both take that same text.
void setChoice(QString& value, TextController& shown, const TextToNumberMap& map, int number) {
    value = getListSelectedValue(map, number);
    shown.setText(value);
}

// The checks run in order. FINISH first clears learnFromDialog. A used ID then turns any other
// request into EREASE, and a pending dialog learn turns EREASE into FINISH. For example, LEARN
// with ID "1A" gives EREASE, or FINISH while learnFromDialog is set; WAIT with ID "0" stays WAIT.
BntLearnEnum resultingState(TabRowRec& row, BntLearnEnum requested) {
    if (requested == BntLearnEnum::FINISH) {
        row.learnFromDialog = false;
    }
    BntLearnEnum state = requested;
    const QString wiId = row.wiIdController.text().trimmed();
    if (!wiId.isEmpty() && wiId != "0" && requested != BntLearnEnum::FINISH) {
        state = BntLearnEnum::EREASE;
    }
    if (row.learnFromDialog && state == BntLearnEnum::EREASE) {
        state = BntLearnEnum::FINISH;
    }
    return state;
}

} // namespace

QString learnCaption(BntLearnEnum state) {
    switch (state) {
    case BntLearnEnum::FINISH:
        // This caption is a fixed text; it is not looked up in the language tables.
        return QStringLiteral("FINISH");
    case BntLearnEnum::EREASE:
        return I18Manager::getString("btnErease");
    case BntLearnEnum::WAIT:
        return I18Manager::getString("btnWait");
    case BntLearnEnum::LEARN:
        break;
    }
    // LEARN falls through to here, and so does any value not handled by the switch.
    return I18Manager::getString("btnLearn");
}

void setLearnState(TabRowRec& row, BntLearnEnum state) {
    row.learnState = state;
    row.learnButtonController.setText(learnCaption(state));
}

void setTransmitterBoxData(const Transmitter& record, int index, BntLearnEnum requested) {
    using namespace transmittersTab;
    TabRowRec& row = tabRow(index);
    row.nameController.setText(record.name);
    // The ID is shown in upper case, whatever case the record holds.
    row.wiIdController.setText(record.wiId.toUpper());
    row.rssiController.setText(QString::number(record.rssi));
    setChoice(row.typeValue, row.typeController, typeValItems, record.type);
    setChoice(row.zoneValue, row.zoneController, zoneValItems, record.zone);
    // transmitterLine needs a non-const record, so it works on a local copy of the const input.
    Transmitter source = record;
    for (int line = 0; line < alarmLineCount; ++line) {
        const TransmitterLine from = transmitterLine(source, line);
        const RowLine to = rowLine(row, line);
        // The record stores the relay choice number plus one. For example, a stored 2 selects
        // relay choice 1.
        setChoice(to.relayValue, to.relayController, relayValItems, from.relay - 1);
        setChoice(to.alarmTypeValue, to.alarmTypeController, alarmTypeValItems, from.alarmType);
        setChoice(to.notificationValue, to.notificationController, notificationValItems, from.notification);
        // A line's time shows unless its own notification has none: a line with a time behind a
        // first line without one keeps its time through an unchanged save.
        to.alarmTimeController.setText(
            from.notification == notificationWithoutTime ? QString() : QString::number(from.alarmTime));
    }
    row.extraLines = record.extraLines;
    // Only the value 1 counts as a low battery.
    row.lowBattery = record.lowBattery == 1;
    // This must come after the wireless ID text is set, because resultingState reads
    // wiIdController.
    settleLearnState(row, requested);
}

void settleLearnState(TabRowRec& row, BntLearnEnum requested) {
    const BntLearnEnum state = resultingState(row, requested);
    setLearnState(row, state);
    if (state == BntLearnEnum::FINISH) {
        console::printLine("FINISH");
    }
}

void reloadDropDowns() {
    for (auto& row : transmittersTab::tabRecords()) {
        row->reloadChoiceLists();
    }
}

void setZoneItem(int index, int zone) {
    ChoiceList& zones = transmittersTab::tabRow(index).zoneItems;
    if (zone == 1) {
        // These are positions in zoneValItems, not choice numbers.
        zones.fillPositions(transmittersTab::zoneValItems, {2});
    } else {
        zones.fillPositions(transmittersTab::zoneValItems, {0, 1});
    }
    windowRefresh::request();
}

void setRelayAccItem(int index, int relayCount) {
    ChoiceList& relays = transmittersTab::tabRow(index).relayItems;
    if (relayCount == 3) {
        relays.fill(transmittersTab::relayValItems);
    } else {
        // Any relay count other than 3 keeps map positions 0 and 2.
        relays.fillPositions(transmittersTab::relayValItems, {0, 2});
    }
    windowRefresh::request();
}

void reduceZoneDD_Items(int index) {
    const TabRowRec& row = transmittersTab::tabRow(index);
    const TextToNumberMap& zones = transmittersTab::zoneValItems;
    // A shown zone text that is not a key of the map (for example, the placeholder) leaves the
    // list as it is.
    if (getItemIndexByValue(zones, row.zoneController.text()) < 0) {
        return;
    }
    setZoneItem(index, numberOfChoice(zones, row.zoneController.text()));
}
