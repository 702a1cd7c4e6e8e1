#include "model/alarm_rules.h"

#include "core/console.h"
#include "model/choice_maps.h"
#include "model/transmitter.h"

#include <array>

namespace {

constexpr int highestExtraLines = 2;

struct LinePositions {
    int relay;
    int alarmType;
    int notification;

    bool operator==(const LinePositions& other) const {
        return relay == other.relay && alarmType == other.alarmType && notification == other.notification;
    }
};

LinePositions positionsOf(TabRowRec& row, int line) {
    using namespace transmittersTab;
    const RowLine values = rowLine(row, line);
    return {getItemIndexByValue(relayValItems, values.relayValue),
            getItemIndexByValue(alarmTypeValItems, values.alarmTypeValue),
            getItemIndexByValue(notificationValItems, values.notificationValue)};
}

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Whether `line` equals another line in use in relay, alarm type and notification.
bool equalsAnotherLine(TabRowRec& row, int line) {
    for (int other = 0; other < alarmLineCount; ++other) {
        if (other != line && lineInUse(row, other) && positionsOf(row, other) == positionsOf(row, line)) {
            return true;
        }
    }
    return false;
}

// Gives `line` the first combination of the offered relays, alarm types and notifications that
// no other line in use has; leaves it as it is when every combination is taken.
void startOnUnusedCombination(TabRowRec& row, int line) {
    const RowLine values = rowLine(row, line);
    auto set = [](QString& value, TextController& shown, const QString& chosen) {
        value = chosen;
        shown.setText(chosen);
    };
    const QString relay = values.relayValue;
    const QString alarmType = values.alarmTypeValue;
    const QString notification = values.notificationValue;
    for (const QString& r : row.relayItems.entries()) {
        for (const QString& a : row.alarmTypeItems.entries()) {
            for (const QString& n : row.notificationItems.entries()) {
                set(values.relayValue, values.relayController, r);
                set(values.alarmTypeValue, values.alarmTypeController, a);
                set(values.notificationValue, values.notificationController, n);
                if (!equalsAnotherLine(row, line)) {
                    return;
                }
            }
        }
    }
    set(values.relayValue, values.relayController, relay);
    set(values.alarmTypeValue, values.alarmTypeController, alarmType);
    set(values.notificationValue, values.notificationController, notification);
}

} // namespace

bool hasDuplicateTransmiterItems(TabRowRec& row) {
    std::array<LinePositions, alarmLineCount> lines{};
    for (int k = 0; k < alarmLineCount; ++k) {
        lines[static_cast<size_t>(k)] = positionsOf(row, k);
        const LinePositions& p = lines[static_cast<size_t>(k)];
        console::printLine(QString("relayNx%1 %2, alarmNx%1: %3, notificationNx%1: %4")
                               .arg(k + 1)
                               .arg(p.relay)
                               .arg(p.alarmType)
                               .arg(p.notification));
    }
    // A line the row does not use is not stored (its relay is 0 in the image), so it cannot
    // clash; otherwise two unused lines with equal values would block every choice on line 1.
    // A line without a relay between two lines in use is not in use either.
    const bool used2 = lineInUse(row, 1);
    const bool used3 = lineInUse(row, 2);
    const bool match12 = used2 && lines[0] == lines[1];
    const bool match13 = used3 && lines[0] == lines[2];
    const bool match23 = used3 && lines[1] == lines[2];
    console::printLine(
        QString("match12: %1, match13: %2, match23: %3").arg(yesNo(match12), yesNo(match13), yesNo(match23)));
    return match12 || match13 || match23;
}

bool chooseAlarmValue(TabRowRec& row, int line, AlarmChoice which, const QString& text) {
    const RowLine values = rowLine(row, line);
    auto set = [](QString& value, TextController& shown, const QString& chosen) {
        value = chosen;
        shown.setText(chosen);
    };
    switch (which) {
    case AlarmChoice::notification:
        set(values.notificationValue, values.notificationController, text);
        return hasDuplicateTransmiterItems(row);
    case AlarmChoice::alarmType:
        set(values.alarmTypeValue, values.alarmTypeController, text);
        return hasDuplicateTransmiterItems(row);
    case AlarmChoice::relay:
        break;
    }
    const QString previous = values.relayValue;
    set(values.relayValue, values.relayController, text);
    if (!hasDuplicateTransmiterItems(row)) {
        return false;
    }
    set(values.relayValue, values.relayController, previous);
    return true;
}

bool alarmTimeEditable(TabRowRec& row, int line) {
    return getItemIndexByValue(transmittersTab::notificationValItems, rowLine(row, line).notificationValue) !=
           1;
}

bool lineInUse(TabRowRec& row, int line) {
    if (line == 0) {
        return true;
    }
    return line <= row.extraLines &&
           getItemIndexByValue(transmittersTab::relayValItems, rowLine(row, line).relayValue) >= 0;
}

bool addAlarmLine(TabRowRec& row) {
    if (row.extraLines >= highestExtraLines) {
        return false;
    }
    ++row.extraLines;
    // A line that held no relay (never used, or cleared) starts on the first relay offered; one
    // that would equal another line starts on a combination no other line has, so adding a
    // line never starts with a clash (the rule is checked when the user changes a choice).
    const RowLine added = rowLine(row, row.extraLines);
    if (getItemIndexByValue(transmittersTab::relayValItems, added.relayValue) < 0) {
        const QStringList& offered = row.relayItems.entries();
        added.relayValue = offered.isEmpty() ? QString() : offered.front();
        added.relayController.setText(added.relayValue);
    }
    if (equalsAnotherLine(row, row.extraLines)) {
        startOnUnusedCombination(row, row.extraLines);
    }
    return true;
}

void removeAlarmLine(TabRowRec& row, int line) {
    if (line > 0 && line < row.extraLines) {
        // A line before the last one is cleared in its place: the lines after it stay where they are.
        const RowLine cleared = rowLine(row, line);
        cleared.relayValue.clear();
        cleared.relayController.setText(QString());
    } else if (row.extraLines > 0) {
        --row.extraLines;
        // Unused lines at the end go with it.
        while (row.extraLines > 0 && !lineInUse(row, row.extraLines)) {
            --row.extraLines;
        }
    }
    console::printLine(QString("tabRecord %1: %2").arg(row.index).arg(row.extraLines));
}
