#include "report/transmitter_report.h"

#include "core/app_error.h"
#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"
#include "model/transmitter.h"
#include "model/transmitter_list.h"
#include "model/transmitter_table.h"

#include <array>

namespace {

// Columns in table order; the receiver-only ones last but two.
struct TableColumn {
    ReportColumn column;
    bool receiverOnly;
};
const std::array<TableColumn, 8> tableColumns{{
    {{"lbNbr", 30}, false},
    {{"lbName", 160}, false},
    {{"lbType", 80}, false},
    {{"frm_receiver_zone_label", 80}, true},
    {{"lbWiID", 80}, false},
    {{"frm_lbRelayAcoustic", 100}, true},
    {{"frm_lbAlarmType", 100}, true},
    {{"frm_lbNotificationTime", 110}, true},
}};

QString choiceText(const TextToNumberMap& map, int number) {
    return getListSelectedValue(map, number);
}

// One text line per alarm line up to the last in use (the first, then as many as the record's
// extra lines); a line not in use between two in use stays as an empty text line, so each line
// keeps its number.
QString alarmLines(Transmitter record, QString (*lineText)(const TransmitterLine&)) {
    QStringList lines;
    for (int line = 0; line <= std::clamp(record.extraLines, 0, alarmLineCount - 1); ++line) {
        const TransmitterLine values = transmitterLine(record, line);
        lines << (line == 0 || relayInUse(values.relay) ? lineText(values) : QString());
    }
    return lines.join('\n');
}

QString relayText(const TransmitterLine& line) {
    return choiceText(transmittersTab::relayValItems, line.relay - 1);
}

QString alarmTypeText(const TransmitterLine& line) {
    return choiceText(transmittersTab::alarmTypeValItems, line.alarmType);
}

// "Alarm time (30 s.)": the number keeps its unit on its line.
QString notificationText(const TransmitterLine& line) {
    const QString text = choiceText(transmittersTab::notificationValItems, line.notification);
    return line.alarmTime > 0 ? text + QString(" (%1\u00a0s.)").arg(line.alarmTime) : text;
}

// A slot with no transmitter: no wireless ID and no name.
bool isFreeSlot(const Transmitter& record) {
    const QString wiId = record.wiId.trimmed();
    return (wiId.isEmpty() || wiId == "0") && record.name.trimmed().isEmpty();
}

QStringList rowCells(const Transmitter& record, int index, bool receiverColumns) {
    using namespace transmittersTab;
    if (isFreeSlot(record)) {
        // Its number only, so the rows stay numbered as the device's slots and a reader never
        // takes the stored defaults of a free slot for an installed transmitter.
        QStringList cells{QString::number(index + 1)};
        while (cells.size() < (receiverColumns ? 8 : 4)) {
            cells << QString();
        }
        return cells;
    }
    QStringList cells{QString::number(index + 1), record.name, choiceText(typeValItems, record.type)};
    if (receiverColumns) {
        cells << choiceText(zoneValItems, record.zone);
    }
    cells << record.wiId.toUpper(); // as the rows and the transmitter dialog show it
    if (receiverColumns) {
        cells << alarmLines(record, relayText) << alarmLines(record, alarmTypeText)
              << alarmLines(record, notificationText);
    }
    return cells;
}

} // namespace

int ReportDocument::pageCount() const {
    return std::max(1, static_cast<int>((rows.size() + reportRowsPerPage - 1) / reportRowsPerPage));
}

bool isFreeSlotRow(const QStringList& cells) {
    return std::all_of(cells.begin() + std::min<qsizetype>(1, cells.size()), cells.end(),
                       [](const QString& cell) { return cell.isEmpty(); });
}

bool hasTransmitterReport(DeviceType type) {
    return transmitterListKindFor(type) != nullptr;
}

QString reportDate(const QDate& date) {
    return QString("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

ReportDocument transmitterReport(const ListedDevice& device, const TransmitterList& records,
                                 const QDate& today) {
    const TransmitterListKind& list = requireTransmitterList(device.type);
    ReportDocument document;
    document.landscape = list.receiverColumns;
    document.deviceName = device.name;
    document.serialText = I18Manager::getString("frm_seriennr") + " " + device.serialNumber;
    document.dateText = I18Manager::getString("print1") + " " + reportDate(today);
    for (const TableColumn& entry : tableColumns) {
        if (list.receiverColumns || !entry.receiverOnly) {
            document.columns.push_back(entry.column);
            document.columnHeaders << I18Manager::getString(entry.column.headerKey);
        }
    }
    const int count = std::min(device.transmitterCount, static_cast<int>(records.size()));
    for (int index = 0; index < count; ++index) {
        document.rows.push_back(rowCells(records[static_cast<size_t>(index)], index, list.receiverColumns));
    }
    return document;
}

ReportDocument screensTransmitterReport(const ListedDevice& device, const QDate& today) {
    requireTransmitterList(device.type);
    ensureRowsFilled();
    screenToData();
    return transmitterReport(device, transmittersTab::currentTransmitters(), today);
}
