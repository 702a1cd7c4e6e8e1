/*
 * Writes a device's transmitter list to CSV and reads such a file back into records and editor
 * rows. columnsOf sets the columns from the device's list kind: number, name, wireless ID and type
 * for every list, plus zone and four cells for each of the three alarm lines for receiver lists.
 * Import parses the file once just to report syntax errors. It then parses it again, feeding each
 * non-blank record to RowChecker, which checks the header, column count, row numbers, cell values
 * and duplicate alarm lines. RowChecker throws CsvImportError with a translated place.
 * importTransmitterCsv applies the records only after the whole file has been read.
 */
#include "model/transmitter_csv.h"

#include "core/app_error.h"
#include "core/csv_text.h"
#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"
#include "model/number_text.h"
#include "model/row_filling.h"
#include "model/transmitter_list.h"
#include "model/transmitter_table.h"

#include <map>

namespace {

using namespace transmittersTab;

enum class Content { number, name, wirelessId, type, zone, relay, alarmType, notification, alarmTime };

struct Column {
    Content content;
    int alarmLine = 0; // 0..2 for the alarm-line columns
};

using i18n::text;

std::vector<Column> columnsOf(const TransmitterListKind& kind) {
    std::vector<Column> columns{{Content::number}, {Content::name}, {Content::wirelessId}, {Content::type}};
    if (!kind.receiverColumns) {
        return columns;
    }
    columns.push_back({Content::zone});
    for (int line = 0; line < alarmLineCount; ++line) {
        for (Content content :
             {Content::relay, Content::alarmType, Content::notification, Content::alarmTime}) {
            columns.push_back({content, line});
        }
    }
    return columns;
}

QString columnTitle(const Column& column) {
    const auto lineTitle = [&column](const QString& title) {
        // Alarm lines are numbered from 1 in titles.
        return text("txtCsvAlarmLineTitle").arg(title).arg(column.alarmLine + 1);
    };
    switch (column.content) {
    case Content::number:
        return text("lbNbr");
    case Content::name:
        return text("lbName");
    case Content::wirelessId:
        return text("lbWiID");
    case Content::type:
        return text("lbType");
    case Content::zone:
        return text("frm_receiver_zone_label");
    case Content::relay:
        return lineTitle(text("frm_lbRelayAcoustic"));
    case Content::alarmType:
        return lineTitle(text("frm_lbAlarmType"));
    case Content::notification:
        return lineTitle(text("frm_lbNotificationTime"));
    case Content::alarmTime:
        return lineTitle(text("txtCsvAlarmTimeTitle"));
    }
    return {};
}

// The map of a choice column (type, zone, relay, alarm type, notification).
const TextToNumberMap& choiceMap(Content content) {
    switch (content) {
    case Content::type:
        return typeValItems;
    case Content::zone:
        return zoneValItems;
    case Content::relay:
        return relayValItems;
    case Content::alarmType:
        return alarmTypeValItems;
    // Every other content gets the notification map.
    default:
        return notificationValItems;
    }
}

// A record's relay is the relay choice's number plus one; the file gives it so too.
int numberOffset(Content content) {
    return content == Content::relay ? 1 : 0;
}

// ---- export

QString exportedCell(const Transmitter& record, int index, const Column& column) {
    // transmitterLine needs a non-const record, so the cell is read from a copy.
    Transmitter copy = record;
    const TransmitterLine line = transmitterLine(copy, column.alarmLine);
    switch (column.content) {
    case Content::number:
        return QString::number(index + 1);
    case Content::name:
        return csvTextCell(withoutPadding(record.name));
    case Content::wirelessId: {
        const QString wiId = record.wiId.trimmed().toUpper();
        // An empty or blank ID is written as "0", the free-slot marker.
        return wiId.isEmpty() ? QStringLiteral("0") : wiId;
    }
    case Content::type:
        return getListSelectedValue(typeValItems, record.type);
    case Content::zone:
        return getListSelectedValue(zoneValItems, record.zone);
    case Content::relay:
        return column.alarmLine > record.extraLines || !relayInUse(line.relay)
                   ? QString()
                   : getListSelectedValue(relayValItems, line.relay - 1);
    case Content::alarmType:
        return getListSelectedValue(alarmTypeValItems, line.alarmType);
    case Content::notification:
        return getListSelectedValue(notificationValItems, line.notification);
    case Content::alarmTime:
        // This matches the row display: a notification without a time gives an empty cell.
        return line.notification == notificationWithoutTime ? QString() : QString::number(line.alarmTime);
    }
    return {};
}

// ---- import

QString linePlace(int line) {
    return text("txtCsvLinePlace").arg(line);
}

QString cellPlace(int line, int column, const std::vector<Column>& columns) {
    // Columns are numbered from 1. A column past the list, in an over-long line, gets a place
    // without a title.
    const size_t at = static_cast<size_t>(column - 1);
    if (at >= columns.size()) { // a column the list does not have, in a line too long
        return text("txtCsvLinePlaceColumn").arg(line).arg(column);
    }
    return text("txtCsvPlace").arg(line).arg(column).arg(columnTitle(columns[at]));
}

[[noreturn]] void refuseSyntax(const CsvSyntaxError& error, const std::vector<Column>& columns) {
    // Each syntax reason maps to its message key. The table is built once, on the first refusal.
    static const std::map<CsvSyntaxError::Reason, const char*> keys{
        {CsvSyntaxError::Reason::unclosedQuote, "txtCsvUnclosedQuote"},
        {CsvSyntaxError::Reason::textAfterQuote, "txtCsvTextAfterQuote"},
        {CsvSyntaxError::Reason::quoteInField, "txtCsvQuoteInField"},
        {CsvSyntaxError::Reason::notUtf8, "txtCsvNotUtf8"},
        {CsvSyntaxError::Reason::lineTooLong, "txtCsvLineTooLong"},
    };
    // The syntax error's line and column are turned into a place with the column's title before
    // the error is thrown.
    throw CsvImportError(text(keys.at(error.reason())).arg(cellPlace(error.line(), error.column(), columns)));
}

// A record with no fields also counts as blank, so any record that reaches checkHeader has at
// least one field for front().
bool isBlank(const CsvRecord& record) {
    for (const CsvField& field : record.fields) {
        if (!field.text.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// Reads the data rows of one file against the device's columns.
class RowChecker {
public:
    RowChecker(int count, std::vector<Column> columns) : _count(count), _columns(std::move(columns)) {}

    void checkHeader(const CsvRecord& header) const {
        // A first cell that reads as a number means the file starts with data and has no header.
        if (parseDecimal(header.fields.front().text)) {
            throw CsvImportError(text("txtCsvNoHeader").arg(cellPlace(header.line, 1, _columns)));
        }
        checkColumnCount(header);
    }

    ImportedTransmitter read(const CsvRecord& row) {
        // The column count is checked before any cell is read, so cell() and place() always index
        // within the fields.
        checkColumnCount(row);
        const int index = rowIndex(row);
        // The record starts as the current record, so fields the file lacks (RSSI, low battery,
        // and for non-receiver lists the zone and alarm lines) keep their values.
        Transmitter record = currentTransmitters()[static_cast<size_t>(index)];
        int linesInUse = 1;
        // Column 1, the row number, is skipped here because rowIndex has already read it.
        for (size_t column = 1; column < _columns.size(); ++column) {
            readCell(row, static_cast<int>(column) + 1, record, linesInUse);
        }
        record.extraLines = linesInUse - 1;
        checkLinesDiffer(row, record);
        return {index, record};
    }

private:
    QString place(const CsvRecord& row, int column) const {
        return cellPlace(row.fields[static_cast<size_t>(column - 1)].line, column, _columns);
    }

    const QString& cell(const CsvRecord& row, int column) const {
        return row.fields[static_cast<size_t>(column - 1)].text;
    }

    void checkColumnCount(const CsvRecord& row) const {
        const int found = static_cast<int>(row.fields.size());
        const int expected = static_cast<int>(_columns.size());
        if (found != expected) {
            throw CsvImportError(text("txtCsvColumnCount").arg(linePlace(row.line)).arg(expected).arg(found));
        }
    }

    // The number must lie in 1..the device's transmitter count; with a count of 16, "17" is
    // refused. It is then turned into a 0-based index.
    int rowIndex(const CsvRecord& row) {
        const QString typed = cell(row, 1).trimmed();
        const auto number = parseDecimal(typed);
        if (!number || *number < 1 || *number > _count) {
            throw CsvImportError(text("txtCsvNotRowNumber").arg(place(row, 1), typed).arg(_count));
        }
        const int index = static_cast<int>(*number) - 1;
        // emplace fails for a row number already seen, and the error names the line that first
        // used it.
        const auto [earlier, isNew] = _lineOfRow.emplace(index, row.line);
        if (!isNew) {
            throw CsvImportError(text("txtCsvRowTwice").arg(place(row, 1)).arg(*number).arg(earlier->second));
        }
        return index;
    }

    void readCell(const CsvRecord& row, int column, Transmitter& record, int& linesInUse) const {
        const Column& what = _columns[static_cast<size_t>(column - 1)];
        const QString& typed = cell(row, column);
        const TransmitterLine line = transmitterLine(record, what.alarmLine);
        // Columns come line by line with the relay first, so the relay cell has already raised
        // linesInUse by the time this line's other cells are read.
        const bool lineInUse = what.alarmLine < linesInUse;
        switch (what.content) {
        case Content::number:
            return;
        case Content::name:
            record.name = storableName(typed, place(row, column));
            return;
        case Content::wirelessId:
            record.wiId = wirelessId(typed, place(row, column));
            return;
        case Content::type:
            record.type = choice(typed, what.content, place(row, column));
            return;
        case Content::zone:
            record.zone = choice(typed, what.content, place(row, column));
            return;
        case Content::relay:
            if (typed.trimmed().isEmpty()) {
                line.relay = 0; // a line not in use; one between two lines in use keeps its place
                return;
            }
            line.relay = choice(typed, what.content, place(row, column)) + 1;
            linesInUse = std::max(linesInUse, what.alarmLine + 1);
            return;
        case Content::alarmType:
            line.alarmType = lineChoice(typed, what.content, place(row, column), lineInUse);
            return;
        case Content::notification:
            line.notification = lineChoice(typed, what.content, place(row, column), lineInUse);
            return;
        case Content::alarmTime:
            // The notification cell comes before the time cell of the same line, so a notification
            // without a time stores 0 whatever the cell holds.
            line.alarmTime =
                line.notification == notificationWithoutTime ? 0 : alarmTime(typed, place(row, column));
            return;
        }
    }

    static QString storableName(const QString& typed, const QString& place) {
        // Trailing spaces are dropped before the name is checked. The limit is 20 UTF-8 bytes: ten
        // two-byte characters pass, eleven do not.
        const QString name = textOfCsvCell(withoutPadding(typed));
        if (name.contains(QChar(0))) {
            throw CsvImportError(inputMessages::holdsNul(place));
        }
        const qsizetype bytes = name.toUtf8().size();
        if (bytes > transmitterNameBytes) {
            throw CsvImportError(text("txtCsvNameTooLong").arg(place).arg(bytes).arg(transmitterNameBytes));
        }
        return name;
    }

    static QString wirelessId(const QString& typed, const QString& place) {
        const QString trimmed = typed.trimmed();
        if (trimmed.isEmpty()) {
            // An empty cell marks a free slot.
            return QStringLiteral("0");
        }
        const auto value = parseHexadecimal(trimmed);
        if (!value) {
            throw CsvImportError(inputMessages::notHexadecimal(place, trimmed));
        }
        if (!wirelessIdRange.contains(*value)) {
            throw CsvImportError(text("txtCsvNotWirelessId").arg(place, trimmed));
        }
        // The ID is normalised to upper case without leading zeros; for example, "00ab" becomes
        // "AB".
        return QString::number(*value, 16).toUpper();
    }

    static int alarmTime(const QString& typed, const QString& place) {
        const QString trimmed = typed.trimmed();
        if (trimmed.isEmpty()) {
            return 0;
        }
        const auto value = parseDecimal(trimmed);
        if (!value) {
            throw CsvImportError(inputMessages::notWholeNumber(place, trimmed));
        }
        // Times outside byteRange are refused rather than cut down to fit.
        if (!byteRange.contains(*value)) {
            throw CsvImportError(inputMessages::outOfRange(place, *value, byteRange));
        }
        return static_cast<int>(*value);
    }

    // The choice's number in its map; a text in any letter case or the number the file gives.
    static int choice(const QString& typed, Content content, const QString& place) {
        const TextToNumberMap& map = choiceMap(content);
        const QString trimmed = typed.trimmed();
        QStringList known;
        // An exact key, ignoring letter case, wins first, even if the key itself reads as a
        // number. Every key is collected for the error message.
        for (const auto& [key, number] : map) {
            if (key.compare(trimmed, Qt::CaseInsensitive) == 0) {
                return number;
            }
            known << key;
        }
        if (const auto given = parseDecimal(trimmed)) {
            for (const auto& [key, number] : map) {
                // For relays the file gives the choice number plus one; for example, "2" returns
                // choice 1, which readCell stores as 2. For other columns the given number is the
                // choice number itself.
                if (number + numberOffset(content) == *given) {
                    return number;
                }
            }
        }
        throw CsvImportError(text("txtCsvUnknownChoice").arg(place, trimmed, known.join(", ")));
    }

    // An alarm line not in use may leave its choices empty: they take the first.
    static int lineChoice(const QString& typed, Content content, const QString& place, bool inUse) {
        if (!inUse && typed.trimmed().isEmpty()) {
            // An empty map gives 0.
            return choiceMap(content).empty() ? 0 : choiceMap(content).front().second;
        }
        return choice(typed, content, place);
    }

    // No two alarm lines in use may agree in relay, alarm type and notification.
    void checkLinesDiffer(const CsvRecord& row, Transmitter& record) const {
        for (int later = 1; later <= record.extraLines; ++later) {
            for (int earlier = 0; earlier < later; ++earlier) {
                const TransmitterLine a = transmitterLine(record, earlier);
                const TransmitterLine b = transmitterLine(record, later);
                if (a.relay == b.relay && a.alarmType == b.alarmType && a.notification == b.notification) {
                    // The error points at the later line's relay column.
                    const int relayColumn = relayColumnOf(later);
                    throw CsvImportError(
                        text("txtCsvSameLines").arg(place(row, relayColumn)).arg(later + 1).arg(earlier + 1));
                }
            }
        }
    }

    int relayColumnOf(int alarmLine) const {
        for (size_t i = 0; i < _columns.size(); ++i) {
            if (_columns[i].content == Content::relay && _columns[i].alarmLine == alarmLine) {
                return static_cast<int>(i) + 1;
            }
        }
        // Without a relay column, the error points at column 1.
        return 1;
    }

    int _count;
    std::vector<Column> _columns;
    std::map<int, int> _lineOfRow; // row index -> file line that named it
};

} // namespace

bool hasTransmitterCsv(DeviceType type) {
    // A device type without a list kind has no CSV.
    return transmitterListKindFor(type) != nullptr;
}

QByteArray exportTransmitterCsv(const ListedDevice& device) {
    const TransmitterListKind& kind = requireTransmitterList(device.type);
    const std::vector<Column> columns = columnsOf(kind);
    ensureRowsFilled();
    const TransmitterList records = recordsFromRows();

    std::vector<QStringList> table;
    QStringList header;
    for (const Column& column : columns) {
        header << columnTitle(column);
    }
    table.push_back(header);
    // At most the device's transmitter count is written, and never more than the records that
    // exist.
    const int count = std::min(device.transmitterCount, static_cast<int>(records.size()));
    for (int index = 0; index < count; ++index) {
        QStringList cells;
        for (const Column& column : columns) {
            cells << exportedCell(records[static_cast<size_t>(index)], index, column);
        }
        table.push_back(cells);
    }
    return writeCsv(table);
}

std::vector<ImportedTransmitter> readTransmitterCsv(const ListedDevice& device, const QByteArray& bytes) {
    const TransmitterListKind& kind = requireTransmitterList(device.type);
    std::vector<Column> columns = columnsOf(kind);
    // The same separator is used for both passes.
    const char separator = detectSeparator(bytes);
    // The format is checked through the whole file before any row is: the file's records are read
    // twice, one at a time, and never held all at once.
    try {
        // The first pass discards every record; it only lets a syntax error surface before any row
        // is checked.
        forEachCsvRecord(bytes, separator, [](CsvRecord&&) {});
    } catch (const CsvSyntaxError& error) {
        refuseSyntax(error, columns);
    }
    ensureRowsFilled();
    // The columns are moved into the checker and are not used here afterwards.
    RowChecker checker(device.transmitterCount, std::move(columns));
    std::vector<ImportedTransmitter> imported;
    bool headerSeen = false;
    forEachCsvRecord(bytes, separator, [&](CsvRecord&& record) {
        if (isBlank(record)) {
            return;
        }
        // The first non-blank record is the header, so blank lines before it are allowed.
        if (!headerSeen) {
            checker.checkHeader(record);
            headerSeen = true;
            return;
        }
        imported.push_back(checker.read(record));
    });
    if (!headerSeen) {
        throw CsvImportError(text("txtCsvNoHeader").arg(linePlace(1)));
    }
    return imported;
}

void applyImportedTransmitters(const std::vector<ImportedTransmitter>& imported) {
    ensureRowsFilled();
    TransmitterList& records = currentTransmitters();
    for (const ImportedTransmitter& entry : imported) {
        records[static_cast<size_t>(entry.index)] = entry.record;
        // LEARN is requested, so by resultingState a row that now holds an ID shows EREASE, or
        // FINISH while a dialog learn is pending.
        setTransmitterBoxData(entry.record, entry.index, BntLearnEnum::LEARN);
    }
}

int importTransmitterCsv(const ListedDevice& device, const QByteArray& bytes) {
    // Reading finishes before anything is applied, so a refused file leaves records and rows
    // unchanged.
    const std::vector<ImportedTransmitter> imported = readTransmitterCsv(device, bytes);
    applyImportedTransmitters(imported);
    // The result is the number of data rows taken from the file.
    return static_cast<int>(imported.size());
}
