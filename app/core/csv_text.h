#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Comma-separated text as spreadsheets read and write it: fields separated by commas, records by
// line ends (CRLF, LF or CR), a field in double quotes may hold commas, line ends and doubled
// quotes. Text is UTF-8; a leading byte-order mark is skipped. A line end inside a quoted field
// reads as one LF, whichever form the file uses.

// One field of a record and where it starts in the file (line and column counted from 1; the
// column is the field's position in its record).
struct CsvField {
    QString text;
    int line = 0;
};

struct CsvRecord {
    int line = 0; // where the record starts
    std::vector<CsvField> fields;
};

// Text that does not follow the format; names where.
class CsvSyntaxError : public AppError {
public:
    enum class Reason {
        unclosedQuote,  // a quoted field runs to the end of the file
        textAfterQuote, // the closing quote is followed by something other than a comma or line end
        quoteInField,   // a quote inside a field that did not begin with one
        notUtf8,        // the field's bytes are not UTF-8
        lineTooLong,    // a line holds more than csvLineLimit bytes (no sheet of transmitters does)
    };
    CsvSyntaxError(Reason reason, int line, int column);
    Reason reason() const { return _reason; }
    int line() const { return _line; }
    int column() const { return _column; }

private:
    Reason _reason;
    int _line;
    int _column;
};

// The most bytes a line may hold, its line end not counted.
inline constexpr qsizetype csvLineLimit = 64 * 1024;

// Every record of the text, fields separated by `separator`. An empty text, or a last line end,
// adds no empty record; blank lines in between are records of one empty field. CsvSyntaxError
// on the first fault; a line longer than csvLineLimit is refused as soon as its limit is passed,
// so a huge line never becomes a huge list of fields.
std::vector<CsvRecord> readCsv(const QByteArray& bytes, char separator = ',');
// readCsv one record at a time, each handed over as soon as it is read and then dropped, so only
// one line's fields are held at once. What `take` throws ends the reading.
void forEachCsvRecord(const QByteArray& bytes, char separator, const std::function<void(CsvRecord&&)>& take);

// The separator of the first line: ';' when it holds more semicolons than commas outside quotes
// (spreadsheets set to a language that writes decimal commas save so), else ','.
char detectSeparator(const QByteArray& bytes);

// The records as UTF-8 text with CRLF after each, after a byte-order mark (so that spreadsheets
// take the file for UTF-8); a field is quoted when it holds a comma, a quote, a line end or
// leading or trailing white space, its quotes doubled.
QByteArray writeCsv(const std::vector<QStringList>& records);

// Free text (from a device) as a cell: text that a spreadsheet would run as a formula (beginning
// with = + - @, a tab or a carriage return) goes behind an apostrophe, the spreadsheets' mark of
// text, and so does text that would itself read as so marked, so that textOfCsvCell takes
// exactly that apostrophe away again.
QString csvTextCell(const QString& text);
QString textOfCsvCell(const QString& cell);
