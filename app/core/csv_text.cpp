/*
 * Reads and writes comma-separated text. A CsvReader walks the bytes once: it splits each record
 * into fields at the separator, reads each field as plain or quoted bytes, and decodes those bytes
 * as UTF-8. readCsv collects every record, while forEachCsvRecord hands each one to the caller as
 * soon as it is read. detectSeparator picks ',' or ';' from the first line, and writeCsv quotes
 * only the fields that need it. csvTextCell and textOfCsvCell add and remove the apostrophe that
 * keeps a spreadsheet from running text as a formula.
 */
#include "core/csv_text.h"

#include <QStringDecoder>

namespace {

constexpr char quote = '"';

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Walks the bytes once; every field and line end moves `position` and counts `line`.
class CsvReader {
public:
    CsvReader(const QByteArray& bytes, char separator) : _bytes(bytes), _separator(separator) {
        // _lineStart moves along with the skipped mark, so its three bytes do not count toward the
        // first line's length.
        if (_bytes.startsWith("\xEF\xBB\xBF")) {
            _position = 3;
            _lineStart = 3;
        }
    }

    // Each record is followed by skipLineEnd, so a text that ends in a line end reaches atEnd
    // there and adds no empty record.
    void forEach(const std::function<void(CsvRecord&&)>& take) {
        while (!atEnd()) {
            take(record());
            skipLineEnd();
        }
    }

private:
    bool atEnd() const { return _position >= _bytes.size(); }
    char current() const { return _bytes.at(_position); }

    // A CR LF pair, a lone CR or a lone LF; counts one line.
    void skipLineEnd() {
        if (atEnd()) {
            return;
        }
        // For "a\r\nb" the CR at position 1 and the LF after it make one line end: _position lands
        // on 'b' at 3 and _line becomes 2.
        if (current() == '\r' && _position + 1 < _bytes.size() && _bytes.at(_position + 1) == '\n') {
            ++_position;
        }
        ++_position;
        ++_line;
        _lineStart = _position;
    }

    // Moves past `count` bytes of the current line.
    void advance(int column, qsizetype count = 1) {
        _position += count;
        // The length is measured from the start of the current line, separators included, and
        // restarts after every line end, including one inside a quoted field.
        if (_position - _lineStart > csvLineLimit) {
            throw CsvSyntaxError(CsvSyntaxError::Reason::lineTooLong, _line, column);
        }
    }

    CsvRecord record() {
        CsvRecord result{_line, {}};
        while (true) {
            const int column = static_cast<int>(result.fields.size()) + 1;
            result.fields.push_back(field(column));
            // Only a separator continues the record, so a blank line yields a record of one empty
            // field, and "a," yields two fields, the second one empty.
            if (atEnd() || current() != _separator) {
                return result;
            }
            advance(column);
        }
    }

    CsvField field(int column) {
        // The line is taken before reading because a quoted field can run over line ends and move
        // _line.
        const int line = _line;
        const QByteArray raw = !atEnd() && current() == quote ? quotedBytes(column) : plainBytes(column);
        // Each field is decoded on its own, so an incomplete or invalid byte sequence in this
        // field sets hasError instead of carrying into the next field.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(raw);
        if (decoder.hasError()) {
            throw CsvSyntaxError(CsvSyntaxError::Reason::notUtf8, line, column);
        }
        return {std::move(text), line};
    }

    QByteArray plainBytes(int column) {
        const qsizetype start = _position;
        while (!atEnd() && current() != _separator && !isLineEnd(current())) {
            if (current() == quote) {
                throw CsvSyntaxError(CsvSyntaxError::Reason::quoteInField, _line, column);
            }
            advance(column);
        }
        return _bytes.mid(start, _position - start);
    }

    QByteArray quotedBytes(int column) {
        const int startLine = _line;
        // Steps past the opening quote.
        advance(column);
        QByteArray raw;
        while (true) {
            if (atEnd()) {
                // The error names the line where the quote opened, not the end of the text.
                throw CsvSyntaxError(CsvSyntaxError::Reason::unclosedQuote, startLine, column);
            }
            const char c = current();
            if (c == quote) {
                // A doubled quote stands for one literal quote: the field "a""b" reads as a"b.
                if (_position + 1 < _bytes.size() && _bytes.at(_position + 1) == quote) {
                    raw.append(quote);
                    advance(column, 2);
                    continue;
                }
                advance(column);
                break;
            }
            if (isLineEnd(c)) {
                // The line end is counted as a new line, and it is stored as one LF whatever its
                // form in the file.
                skipLineEnd();
                raw.append('\n');
                continue;
            }
            raw.append(c);
            advance(column);
        }
        // After the closing quote only a separator, a line end or the end of the text may follow.
        if (!atEnd() && current() != _separator && !isLineEnd(current())) {
            throw CsvSyntaxError(CsvSyntaxError::Reason::textAfterQuote, _line, column);
        }
        return raw;
    }

    const QByteArray& _bytes;
    char _separator;
    qsizetype _position = 0;
    qsizetype _lineStart = 0;
    int _line = 1;
};

constexpr char comma = ',';

bool needsQuotes(const QString& field) {
    if (field.isEmpty()) {
        return false;
    }
    for (const QChar c : field) {
        if (c == QChar(comma) || c == QChar(quote) || c == QChar('\r') || c == QChar('\n')) {
            return true;
        }
    }
    // Leading or trailing white space also forces quotes; an empty field is written bare.
    return field.front().isSpace() || field.back().isSpace();
}

} // namespace

CsvSyntaxError::CsvSyntaxError(Reason reason, int line, int column)
    : AppError(QString("CSV line %1, column %2: format fault %3")
                   .arg(line)
                   .arg(column)
                   .arg(static_cast<int>(reason))),
      _reason(reason), _line(line), _column(column) {}

std::vector<CsvRecord> readCsv(const QByteArray& bytes, char separator) {
    std::vector<CsvRecord> records;
    CsvReader(bytes, separator).forEach([&records](CsvRecord&& record) {
        records.push_back(std::move(record));
    });
    return records;
}

void forEachCsvRecord(const QByteArray& bytes, char separator, const std::function<void(CsvRecord&&)>& take) {
    CsvReader(bytes, separator).forEach(take);
}

char detectSeparator(const QByteArray& bytes) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // Quote characters toggle the quoted state, and a line end stops the count only outside
    // quotes. For a;b;"c,d" that gives 2 semicolons and 0 commas, so ';'. A tie, including none of
    // either, gives ','.
    for (const char c : bytes) {
        if (c == quote) {
            quoted = !quoted;
        } else if (!quoted && isLineEnd(c)) {
            break;
        } else if (!quoted) {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
        }
    }
    return semicolons > commas ? ';' : ',';
}

namespace {

// A spreadsheet takes a cell beginning with one of these for a formula and runs it.
bool startsFormula(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front());
}

bool markedAsText(const QString& text) {
    // "'=1" counts as marked, so textOfCsvCell gives "=1". "'abc" does not count, and that cell is
    // left as it is.
    return text.startsWith('\'') && (startsFormula(text.mid(1)) || text.mid(1).startsWith('\''));
}

} // namespace

QString csvTextCell(const QString& text) {
    // Text that already looks marked, such as "'=1", gets a second apostrophe ("''=1"), so reading
    // it back removes exactly one.
    return startsFormula(text) || markedAsText(text) ? "'" + text : text;
}

QString textOfCsvCell(const QString& cell) {
    return markedAsText(cell) ? cell.mid(1) : cell;
}

QByteArray writeCsv(const std::vector<QStringList>& records) {
    // The byte-order mark comes first, before any record; an empty list yields only these three
    // bytes.
    QByteArray text = "\xEF\xBB\xBF";
    for (const QStringList& record : records) {
        QStringList fields;
        for (const QString& field : record) {
            if (needsQuotes(field)) {
                QString escaped = field;
                // Doubling the quotes is what quotedBytes reads back as single quotes.
                escaped.replace(QChar(quote), QStringLiteral("\"\""));
                fields << QChar(quote) + escaped + QChar(quote);
            } else {
                fields << field;
            }
        }
        text += fields.join(QChar(comma)).toUtf8();
        // Every record ends in CRLF, the last one included.
        text += "\r\n";
    }
    return text;
}
