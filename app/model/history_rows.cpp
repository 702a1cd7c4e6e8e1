/*
 * Turns history events into display text, table rows and CSV. historyEventText chooses one of
 * three forms: hex bytes for an entry with raw bytes but no time, the text fields of a text-only
 * entry, or a description built from the event code plus the alarm and battery flags. historyRow
 * and historyCsv build on it, using the same four columns as historyHeaders.
 */
#include "model/history_rows.h"

#include "core/csv_text.h"
#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"

#include <cmath>

namespace {

using i18n::text;

} // namespace

bool isUnreadable(const HistoryEvent& event) {
    return !event.raw.isEmpty() && event.occurred.isEmpty();
}

QString historyEventText(const HistoryEvent& event) {
    if (isUnreadable(event)) {
        return I18Manager::getStringOr("txtUnreadableEntry", "Unreadable entry: %1")
            .arg(QString::fromLatin1(event.raw.toHex(' ')));
    }
    if (event.raw.isEmpty() && !event.text.isEmpty()) {
        QStringList fields = event.text.split(';');
        QStringList shown;
        // Fields from the fourth on, trimmed, with empty ones dropped: "a;b;c;Door; ;Open" gives
        // "Door, Open".
        for (int i = 3; i < fields.size(); ++i) {
            if (!fields.at(i).trimmed().isEmpty()) {
                shown << fields.at(i).trimmed();
            }
        }
        return shown.join(", ");
    }
    QStringList parts;
    // Codes 9 to 13 have their own texts. Other codes from 0 to lastTransmitterEventCode take the
    // type map's text carrying that number, or "" when none does; codes outside that range show as
    // "?" with the number, e.g. "?-1".
    switch (event.code) {
    case 9:
        parts << text("strLowBat") + " 20%";
        break;
    case 10:
        parts << text("strLowBat") + " 10%";
        break;
    case 11:
        parts << text("frm_power_down");
        break;
    case 12:
        parts << text("frm_pager_menu_line32") + " " + text("frm_pager_menu_line33");
        break;
    case 13:
        parts << text("frm_power_up");
        break;
    default:
        parts << (event.code > lastTransmitterEventCode || event.code < 0
                      ? "?" + QString::number(event.code)
                      : getListSelectedValue(transmittersTab::typeValItems, event.code));
        break;
    }
    // Absent adds nothing; true adds the alarm text and false the restore text.
    if (event.alarm) {
        parts << (*event.alarm ? text("strAlarm") : text("strRestore"));
    }
    if (event.lowBattery) {
        parts << text("strLowBat");
    }
    // Empty parts, such as a number missing from the type map, are dropped so the join has no
    // empty items.
    parts.removeAll(QString());
    return parts.join(", ");
}

// Rounded to whole seconds; minutes get two digits only when there are hours. 3725.4 gives
// "1:02:05", 65 gives "1:05", and no value gives a dash.
QString durationText(std::optional<double> seconds) {
    if (!seconds) {
        return QStringLiteral("–");
    }
    const auto whole = static_cast<qint64>(std::llround(*seconds));
    const qint64 hours = whole / 3600;
    const QString minutesAndSeconds = QString("%1:%2")
                                          .arg((whole / 60) % 60, hours > 0 ? 2 : 1, 10, QChar('0'))
                                          .arg(whole % 60, 2, 10, QChar('0'));
    return hours > 0 ? QString::number(hours) + ":" + minutesAndSeconds : minutesAndSeconds;
}

QStringList historyHeaders() {
    return {text("frm_date", "Date"), text("frm_number", "No."), text("frm_name2", "Name"),
            text("frm_event", "Event")};
}

QStringList historyRow(const HistoryEvent& event) {
    // The date's T becomes a space, and the number is shown 1-based only for events from a
    // transmitter.
    return {QString(event.occurred).replace('T', ' '),
            event.fromTransmitter() ? QString::number(event.transmitter + 1) : QString(), event.name,
            historyEventText(event)};
}

QByteArray historyCsv(const std::vector<const HistoryEvent*>& events) {
    std::vector<QStringList> records;
    records.reserve(events.size() + 1);
    records.push_back(historyHeaders());
    for (const HistoryEvent* event : events) {
        QStringList row = historyRow(*event);
        for (QString& cell : row) {
            // Only event rows pass through csvTextCell; the header row is written as it is.
            cell = csvTextCell(cell); // names come from the device
        }
        records.push_back(row);
    }
    return writeCsv(records);
}
