/*
 * Checks the CSV reader and writer against the text spreadsheets produce. readCsv turns bytes into
 * records whose fields carry their text and the line they start on, and it throws CsvSyntaxError
 * when the bytes break the format; the error names a reason, a line and a 1-based field column.
 * The output of writeCsv is read back to show the two agree. detectSeparator picks the separator
 * that readCsv then takes as its second argument, and shape flattens records so a whole table
 * compares as one string.
 */
#include "core/csv_text.h"

#include <gtest/gtest.h>

namespace {

// Each record's fields joined by '|', records by '/'.
QString shape(const std::vector<CsvRecord>& records) {
    // A blank line reads as a record with one empty field, so it shows as an empty row between two
    // slashes, as the expected '||//z' shows.
    QStringList rows;
    for (const CsvRecord& record : records) {
        QStringList fields;
        for (const CsvField& field : record.fields) {
            fields << field.text;
        }
        rows << fields.join('|');
    }
    return rows.join('/');
}

} // namespace

TEST(CsvText, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString fields;
    };
    // Line ends may be CRLF, LF or CR, and the last one may be missing. A CRLF inside quotes comes
    // back as a single LF, a doubled quote inside quotes comes back as one quote, and a leading
    // UTF-8 byte-order mark is dropped before the first field.
    const Case cases[] = {
        {"plain, CRLF", "a,b\r\nc,d\r\n", "a|b/c|d"},
        {"LF only, no last line end", "a,b\nc,d", "a|b/c|d"},
        {"CR only", "a,b\rc,d\r", "a|b/c|d"},
        {"quoted comma", "\"Bed, left\",x\r\n", "Bed, left|x"},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\r\n", "say \"hi\"|"},
        {"quoted CRLF line break reads as LF", "\"Room 12\r\nbed\",x\r\n", "Room 12\nbed|x"},
        {"byte-order mark skipped", "\xEF\xBB\xBFNo.,Name\r\n", "No.|Name"},
        {"empty fields and blank line", ",,\r\n\r\nz\r\n", "||//z"},
        {"UTF-8 text",
         "K\xC3\xBC"
         "che,\xE2\x82\xAC\r\n",
         QString::fromUtf8("K\xC3\xBC"
                           "che|\xE2\x82\xAC")},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(readCsv(c.bytes)), c.fields) << c.what;
    }
}

TEST(CsvText, CountsLinesAcrossQuotedLineBreaks) {
    const std::vector<CsvRecord> records = readCsv("h1,h2\r\n\"two\r\nlines\",x\r\n3,\"a\nb\"\nlast,y\n");
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].fields[1].line, 3) << "the second field starts after the quoted line break";
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[3].line, 6);
}

TEST(CsvText, FaultsNameLineAndColumn) {
    using Reason = CsvSyntaxError::Reason;
    struct Case {
        QByteArray bytes;
        Reason reason;
        int line;
        int column;
    };
    // The column is the 1-based number of the field, not a byte offset, so the stray quote in
    // 'c,d"e' is in column 2. A UTF-8 sequence cut short inside quotes is still notUtf8, and an
    // over-long quoted field is reported at the field where it began.
    const Case cases[] = {
        {"a,b\r\nc,\"open\r\nmore", Reason::unclosedQuote, 2, 2},
        {"a,\"b\"x,c\r\n", Reason::textAfterQuote, 1, 2},
        {"a,b\r\nc,d\"e\r\n", Reason::quoteInField, 2, 2},
        {"a,b\r\nc,d,\xFF\r\n", Reason::notUtf8, 2, 3},
        {"\"x\xC3\"\r\n", Reason::notUtf8, 1, 1},
        {"a\r\n" + QByteArray(10 * 1024 * 1024, ','), Reason::lineTooLong, 2, 65537},
        {"a,\"" + QByteArray(csvLineLimit, 'x') + "\"\r\n", Reason::lineTooLong, 1, 2},
        {"a\r\n" + QByteArray(csvLineLimit + 1, 'x'), Reason::lineTooLong, 2, 1},
    };
    for (const Case& c : cases) {
        try {
            readCsv(c.bytes);
            ADD_FAILURE() << "accepted " << c.bytes.toStdString();
        } catch (const CsvSyntaxError& error) {
            EXPECT_EQ(error.reason(), c.reason) << c.bytes.toStdString();
            EXPECT_EQ(error.line(), c.line) << c.bytes.toStdString();
            EXPECT_EQ(error.column(), c.column) << c.bytes.toStdString();
        }
    }
}

// A line of the longest length is read; the line limit counts each line on its own, so a quoted
// field may span lines that together hold more.
TEST(CsvText, LinesUpToTheLimitAreRead) {
    // The byte-order mark does not count toward the limit: the first line holds the mark plus
    // csvLineLimit bytes and is still read.
    const QByteArray longest(csvLineLimit, 'x');
    const QByteArray half(csvLineLimit / 2, 'y');
    const std::vector<CsvRecord> records = readCsv("\xEF\xBB\xBF" + longest + "\r\n" + longest + "\r\n\"" +
                                                   half + "\n" + half + "\n" + half + "\"\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields.front().text.size(), csvLineLimit);
    EXPECT_EQ(records[1].fields.front().text.size(), csvLineLimit);
    // The quoted third record keeps its two inner LFs. With a limit of 8 its text would be
    // 4+1+4+1+4 = 14 characters, which is 3 * 4 + 2.
    EXPECT_EQ(records[2].fields.front().text.size(), 3 * (csvLineLimit / 2) + 2);
}

TEST(CsvText, WritesCrlfAndQuotesOnlyWhereNeededAndReadsItBack) {
    const std::vector<QStringList> table{{"No.", "Name"},
                                         {"1", "Bed, left"},
                                         {"2", "say \"hi\""},
                                         {"3", "two\nlines"},
                                         {"4", " padded "},
                                         {"5", QString::fromUtf8("K\xC3\xBC"
                                                                 "che")},
                                         {"6", ""}};
    // Fields are quoted only when they hold the separator, a quote, a line break, or a leading or
    // trailing space. 'Küche' and the empty last field go out bare, and every record ends in CRLF.
    const QByteArray text = writeCsv(table);
    EXPECT_EQ(text,
              "\xEF\xBB\xBF" // a byte-order mark first, which the reading skips
              "No.,Name\r\n1,\"Bed, left\"\r\n2,\"say \"\"hi\"\"\"\r\n3,\"two\nlines\"\r\n4,\" padded \"\r\n"
              "5,K\xC3\xBC"
              "che\r\n6,\r\n");
    const std::vector<CsvRecord> read = readCsv(text);
    ASSERT_EQ(read.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // Only the second column is compared, and it must come back with its comma, quotes, inner
        // LF and spaces exactly as written.
        EXPECT_EQ(read[i].fields[1].text, table[i][1]) << i;
    }
}

TEST(CsvText, TakesSemicolonsWhenTheFirstLineIsSeparatedSo) {
    struct Case {
        QByteArray bytes;
        char separator;
    };
    // Only the first line decides the separator: semicolons on later lines or inside quotes do not
    // count, and empty text falls back to a comma.
    const Case cases[] = {
        {"No.;Name;Type\r\n1;\"Bed, left\";0\r\n", ';'},
        {"No.,Name,Type\r\n1;2;3;4\r\n", ','},
        {"\"a;b;c\",d\r\n", ','},
        {"", ','},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectSeparator(c.bytes), c.separator) << c.bytes.toStdString();
    }
    EXPECT_EQ(shape(readCsv(cases[0].bytes, ';')), "No.|Name|Type/1|Bed, left|0");
}
