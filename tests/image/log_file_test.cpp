/*
 * Checks how a pager read turns its logbook into a log file per serial in the program folder. It
 * covers the file name built from the serial and the record file kept beside the log, which lets a
 * reread append only entries not logged before. It also covers what happens when that record or
 * the log is missing, damaged or cannot be written, and the five cells per line that the view
 * shows. Each test runs inside a TemporaryDocuments scope, and most load English first because
 * nothing is recorded without a language. The last test bounds memory and processor time for a log
 * and record far larger than a pager could fill.
 */
#include "core/settings_file.h"
#include "device/screen_connection.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/logbook_record.h"
#include "link/connection.h"
#include "model/logbook_cells.h"
#include "model/transmitter.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using fixture::logEntry;

namespace {

// Reads the named log file and drops empty pieces, so the final line feed adds no line and an
// empty file gives an empty list.
QStringList fileLines(const QString& name) {
    const QString text = QString::fromUtf8(readFileBytes(logFilePath(name)));
    return text.split('\n', Qt::SkipEmptyParts);
}

// Builds count entries numbered from first. The arguments are hour, minute, second, year, month,
// day, transmitter and flags, as the logbook tests show with 09:05:07 on 01-03-24. Each k gets its
// own hour, minute and day, so no two entries share bytes: k = 25 gives 01:25 on day 2,
// transmitter 1, flags 0x80 (an alarm).
QList<QByteArray> entries(int first, int count) {
    QList<QByteArray> list;
    for (int k = first; k < first + count; ++k) {
        list << logEntry(k % 24, k % 60, 0, 26, 1, 1 + k / 24, k % 6, 0x80);
    }
    return list;
}

} // namespace

// Each pair is a serial and the name expected for it. Outer spaces are trimmed, and every other
// character outside ASCII letters, digits, hyphen and underscore becomes one underscore. A blank
// serial gives pager.log. Dots and slashes become underscores, so "../" cannot lead out of the
// program folder, and the two-byte UTF-8 letter in the last case yields a single underscore.
TEST(LogFile, NamesAreBuiltFromTheTrimmedSerialAndStayInTheProgramFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"PG16A500123", "PG16A500123.log"},
        {"  PG16 A5 ", "PG16_A5.log"},
        {"../../etc/x", "______etc_x.log"},
        {"a/b\\c:d", "a_b_c_d.log"},
        {"", "pager.log"},
        {"   ", "pager.log"},
        {"P\xC3\xA4G-1_2", "P_G-1_2.log"},
    };
    for (const auto& [serial, name] : cases) {
        EXPECT_EQ(logFileName(QString::fromUtf8(serial)), name) << serial;
    }
}

namespace {

// A read of the pager from the device: the image decoded, then its logbook recorded.
void readPager(const QByteArray& image, const QString& serial = "PG16A500123") {
    fixture::decodePager(image, serial);
    // Recording follows the decode, as in a device read; the transmitter count passed on bounds
    // which names the lines may take from the image.
    recordLogbook(image, serial, transmitterRecords::pagerTransmitterCount);
}

} // namespace

TEST(LogFile, RereadingAppendsOnlyNewEventsWhateverLanguageOrNamesTheLinesAreWrittenIn) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    const QString name = logFileName("PG16A500123");
    const QList<QByteArray> eight = entries(0, 8);
    // The same positions 0 and 1 now hold the bytes of entries 50 and 51, so the step that reads
    // this list finds two new events.
    QList<QByteArray> overwritten = eight;
    overwritten[0] = entries(50, 1).first();
    overwritten[1] = entries(51, 1).first();
    struct Step {
        const char* label;
        QList<QByteArray> log;
        const char* language; // loaded before the read; nullptr: as before
        const char* name0;    // transmitter 0's name in the image; nullptr: as before
        // The lines the log file must hold after this step; the count never falls, since a read
        // only appends.
        int fileLines;
    };
    // Reads of the same five entries add nothing, whatever the language or names (5). Three more
    // entries add 3 (8), and two overwritten positions add 2 (10). When the logbook shrinks to one
    // entry, that entry is new though its bytes were logged before (11). An empty read adds
    // nothing, but after it the same entry is new again (12), and a repeat of that read adds
    // nothing.
    const Step steps[] = {
        {"first read", entries(0, 5), nullptr, nullptr, 5},
        {"same image", entries(0, 5), nullptr, nullptr, 5},
        {"another language", entries(0, 5), "DEUTSCH", nullptr, 5},
        {"transmitter 0 renamed", entries(0, 5), nullptr, "Renamed bed 1", 5},
        {"three new entries, named and worded anew", eight, nullptr, nullptr, 8},
        {"back to English", eight, "English", nullptr, 8},
        {"first two entries written over", overwritten, nullptr, nullptr, 10},
        {"emptied, then one event equal to an old one", {eight.at(2)}, nullptr, nullptr, 11},
        {"empty logbook", {}, nullptr, nullptr, 11},
        {"that event again after the empty read", {eight.at(2)}, nullptr, nullptr, 12},
        {"same again", {eight.at(2)}, nullptr, nullptr, 12},
    };
    // Built before any language or name changes, to show later that reads in German or with a new
    // name never rewrite these lines.
    const QStringList firstLines = logbookLines(fixture::pagerImageWithLog(entries(0, 5)), 16);
    // One image carries across the steps, so a name put in stays for every later read.
    QByteArray image = fixture::pagerImage();
    for (const Step& step : steps) {
        if (step.language != nullptr) {
            I18Manager().readFileContent(step.language);
            initializeData();
        }
        if (step.name0 != nullptr) {
            // Offset 512 is the first 20-byte name field, that of transmitter 0.
            fixture::putText(image, 512, 20, step.name0);
        }
        fixture::putLogbook(image, step.log);
        readPager(image);
        const QStringList lines = fileLines(name);
        EXPECT_EQ(lines.size(), step.fileLines) << step.label;
        ASSERT_TRUE(logbookCells::cells.has_value());
        // The view's cells come five to a log line, so their count follows the file's length.
        EXPECT_EQ(logbookCells::cells->size(), 5 * step.fileLines) << step.label << ": cells follow the file";
    }
    // Each line is written once, in the language and with the names of the read that found it.
    const QStringList lines = fileLines(name);
    ASSERT_EQ(lines.size(), 12);
    QByteArray renamed = fixture::pagerImageWithLog(eight);
    fixture::putText(renamed, 512, 20, "Renamed bed 1");
    QByteArray renamedOverwritten = renamed;
    fixture::putLogbook(renamedOverwritten, overwritten);
    EXPECT_EQ(lines.mid(0, 5), firstLines);
    // The overwritten image's first two lines, built with English loaded, are the lines written
    // for positions 0 and 1.
    EXPECT_EQ(lines.mid(8, 2), logbookLines(renamedOverwritten, 16).mid(0, 2));
    I18Manager().readFileContent("DEUTSCH");
    initializeData();
    EXPECT_EQ(lines.mid(5, 3), logbookLines(renamed, 16).mid(5));
    // Entry 6 has transmitter 6 % 6 = 0, so its line carries the new name.
    EXPECT_TRUE(lines.at(6).contains("Renamed bed 1"));
}

TEST(LogFile, TheRecordOfTheLastLoggedLogbookIsKeptNextToTheLogFileAndReadBack) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    const QByteArray image = fixture::pagerImageWithLog(entries(0, 5));
    readPager(image);
    const std::optional<RawLogbook> record = logbookRecord::load("PG16A500123");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, rawLogbook(image));
    // The record sits beside the log file, named after the serial with a .logbook ending.
    EXPECT_TRUE(QFile::exists(logFilePath("PG16A500123.logbook")));
    EXPECT_FALSE(logbookRecord::load("PG16OTHER").has_value());

    struct Bad {
        const char* label;
        QByteArray bytes;
    };
    // A valid encoding with no unstored entries, cut into each bad case. The cases place four
    // magic bytes first, a format byte at offset 4 and a two-byte count at offsets 5 and 6.
    const QByteArray good = logbookRecord::encode({rawLogbook(image), {}});
    // A count of 4 with five entries following leaves bytes over, which decode must reject just as
    // it rejects a cut entry.
    const Bad bad[] = {
        {"empty", {}},
        {"other magic", "XXXX" + good.mid(4)},
        {"other format", good.left(4) + '\2' + good.mid(5)},
        {"cut entry", good.left(good.size() - 1)},
        {"more entries than its count", good.left(5) + QByteArray::fromHex("0004") + good.mid(7)},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(logbookRecord::decode(b.bytes).has_value()) << b.label;
    }
    EXPECT_EQ(logbookRecord::decode(good), rawLogbook(image));
}

TEST(LogFile, AMissingOrDamagedRecordNeverDoublesTheLogAndAMissingLogIsWrittenAnew) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    const QString name = logFileName("PG16A500123");
    const QString record = logFilePath(logbookRecord::fileName("PG16A500123"));
    readPager(fixture::pagerImageWithLog(entries(0, 5)));
    ASSERT_EQ(fileLines(name).size(), 5);

    // Without a record, six entries give six lines, not eleven: the five lines already ending the
    // file are matched and not written again.
    QFile::remove(record); // a log file of an earlier version of the program has no record
    readPager(fixture::pagerImageWithLog(entries(0, 6)));
    EXPECT_EQ(fileLines(name).size(), 6) << "lines already at the end of the file are not written twice";
    EXPECT_TRUE(QFile::exists(record)) << "and the record is there again";

    // A record that fails to decode is handled like a missing one.
    writeFileBytes(record, "damaged");
    readPager(fixture::pagerImageWithLog(entries(0, 6)));
    EXPECT_EQ(fileLines(name).size(), 6);

    // With the log gone its record is not relied on: all six lines are written again rather than
    // none.
    QFile::remove(logFilePath(name)); // the log file deleted: its record describes nothing
    readPager(fixture::pagerImageWithLog(entries(0, 6)));
    EXPECT_EQ(fileLines(name).size(), 6);
}

TEST(LogFile, ALogFileThatCannotBeWrittenKeepsTheRecordSoTheEventsComeNextTime) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    const QString name = logFileName("PG16A500123");
    readPager(fixture::pagerImageWithLog(entries(0, 2)));
    const QByteArray before = readFileBytes(logFilePath(name));
    QFile::remove(logFilePath(name));
    QDir().mkpath(logFilePath(name)); // a folder where the file should be: every write fails
    ConsoleCapture console;
    readPager(fixture::pagerImageWithLog(entries(0, 5)));
    // The failed write is reported and the record keeps the two-entry logbook, so the three newer
    // entries still count as new at the next read.
    EXPECT_FALSE(console.lines().filter("Couldn't write file").isEmpty());
    EXPECT_EQ(logbookRecord::load("PG16A500123"), rawLogbook(fixture::pagerImageWithLog(entries(0, 2))))
        << "record unchanged";

    QDir().rmdir(logFilePath(name));
    // The old two lines are put back, so the next read appends three to reach five.
    writeFileBytes(logFilePath(name), before);
    readPager(fixture::pagerImageWithLog(entries(0, 5)));
    EXPECT_EQ(fileLines(name).size(), 5) << "the three events are written once the file can be";
}

TEST(LogFile, NothingIsRecordedWhileNoLanguageIsLoaded) {
    TemporaryDocuments documents;
    const QString name = logFileName("PG16A500123");
    ConsoleCapture console;
    // With no language loaded the read leaves neither a log file nor a record.
    readPager(fixture::pagerImageWithLog(entries(0, 3)));
    EXPECT_TRUE(console.contains("The logbook is not recorded: no language is loaded"));
    EXPECT_FALSE(QFile::exists(logFilePath(name)));
    EXPECT_FALSE(logbookRecord::load("PG16A500123").has_value());

    fixture::loadEnglish();
    readPager(fixture::pagerImageWithLog(entries(0, 3)));
    const QStringList lines = fileLines(name);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        // Once a language is loaded its words fill the lines: flags 0x80 ends each with the alarm
        // text, and no field between semicolons is empty.
        EXPECT_TRUE(line.endsWith("; " + fixture::text("strAlarm"))) << line.toStdString();
        EXPECT_FALSE(line.contains("; ;")) << line.toStdString();
    }
}

TEST(LogFile, AppendingWritesEveryLineOnItsOwnLine) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    // The file lacks a final line feed, so the append must add one before "second".
    writeFileBytes(logFilePath("a.log"), "first line without a line feed");
    ASSERT_TRUE(appendLogFile({"second", "third"}, "a.log"));
    // appendLogFile writes every line it is given, a repeat included.
    ASSERT_TRUE(appendLogFile({"second"}, "a.log")) << "the caller decides what is new";
    EXPECT_EQ(readFileBytes(logFilePath("a.log")), "first line without a line feed\nsecond\nthird\nsecond\n");
}

TEST(LogFile, AnEmptyLogbookCreatesTheFileEmpty) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    readPager(fixture::pagerImageWithLog({}), "PG16X");
    EXPECT_TRUE(QFile::exists(logFilePath("PG16X.log")));
    EXPECT_TRUE(readFileBytes(logFilePath("PG16X.log")).isEmpty());
    // An empty file still gives one row of five empty cells.
    EXPECT_EQ(logbookCells::cells, QStringList(5, QString()));
}

TEST(LogFile, LinesOfAnyShapeFillFiveCellsWithoutLosingText) {
    struct Case {
        const char* label;
        QString text;
        QStringList cells;
    };
    // Each non-empty line becomes a row of five cells. These are its one-based number among
    // non-empty lines, date and time joined by a space, the name, the later fields merged into the
    // fourth cell with the spacing the cases give, and an empty fifth cell. A name holding a
    // semicolon splits: "Bed;5" gives the name Bed, and 5 leads the fourth cell.
    const Case cases[] = {
        {"five fields",
         "01-03-24;09:05:07;Bed 5; Pendant; Alarm\n",
         {"1", "01-03-24 09:05:07", "Bed 5", "Pendant Alarm ", ""}},
        {"power event",
         "01-03-24;09:05:07;; Switched off; ; Restore\n",
         {"1", "01-03-24 09:05:07", "", "Switched off  Restore", ""}},
        {"power event with low battery",
         "d;t;; Switched off; ; Alarm; Low battery\n",
         {"1", "d t", "", "Switched off  Alarm Low battery", ""}},
        {"name with a semicolon", "d;t;Bed;5; Pendant; Alarm\n", {"1", "d t", "Bed", "5 Pendant Alarm", ""}},
        {"few fields", "d;t\n", {"1", "d t", "", "  ", ""}},
        {"empty lines skipped",
         "\n\nd;t;a; b; c\n\n\nd2;t2;a2; b2; c2\n",
         {"1", "d t", "a", "b c ", "", "2", "d2 t2", "a2", "b2 c2 ", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOfLogText(c.text), c.cells) << c.label;
    }
}

TEST(LogFile, AMissingFileGivesOneEmptyRowAndBadBytesLeaveTheCells) {
    TemporaryDocuments documents;
    // A missing file is not an error; it shows one empty row.
    EXPECT_EQ(displayLog("missing.log"), "OK");
    EXPECT_EQ(logbookCells::cells, QStringList(5, QString()));

    QDir().mkpath(settingsFile::programFolderPath());
    writeFileBytes(logFilePath("good.log"), "d;t;a; b; c\n");
    EXPECT_EQ(displayLog("good.log"), "OK");
    const auto loaded = logbookCells::cells;
    // The byte 0xFF never occurs in UTF-8, so the read fails with NOK and the cells keep what
    // good.log loaded.
    writeFileBytes(logFilePath("bad.log"), "d;t;a\xFF; b; c\n");
    ConsoleCapture console;
    EXPECT_EQ(displayLog("bad.log"), "NOK");
    EXPECT_TRUE(console.contains("Couldn't read file"));
    EXPECT_EQ(logbookCells::cells, loaded);
}

namespace {

// The most memory this process has held so far, in KiB.
long peakKib() {
    // ru_maxrss is a peak that never falls, so growth is measured as the peak after a step minus
    // the peak before it; on Linux it is in kilobytes.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A log file grows with every read; a read of a pager whose log file (and record beside it) has
// grown huge reads only their ends: little memory, little time, and the view shows the newest
// lines with their numbers in the file.
TEST(LogFile, AHugeLogFileAndRecordAreNeverReadWhole) {
    fixture::loadEnglish();
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    const QString name = logFileName("PG16A500123");
    constexpr int oldLines = 1600000; // 64 MB
    {
        QFile log(logFilePath(name));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (int n = 0; n < oldLines; ++n) {
            chunk += "01-01-20;00:00:00;Old line " + QByteArray::number(n).rightJustified(8, '0') +
                     "; Pendant; Alarm\n";
            // Written in chunks of about 1 MiB, so building the file does not itself raise the
            // memory peak measured later.
            if (chunk.size() > (1 << 20) || n + 1 == oldLines) {
                ASSERT_EQ(log.write(chunk), chunk.size());
                chunk.clear();
            }
        }
        // On disk before the timing: the append's own sync must not have to write it.
        ASSERT_TRUE(log.flush());
        // flush only hands the bytes to the system; fsync puts them on disk.
        ASSERT_EQ(::fsync(log.handle()), 0);
    }
    {
        QFile record(logFilePath(logbookRecord::fileName("PG16A500123")));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        ASSERT_TRUE(record.resize(64 << 20)); // sparse: no disk taken
    }
    // A load that read the 64 MiB record whole would raise the peak far past the 16 MiB bound.
    const long startKib = peakKib();
    EXPECT_FALSE(logbookRecord::load("PG16A500123").has_value());
    EXPECT_LT(peakKib() - startKib, 16 * 1024) << "a record too large to be one is not read";

    const long beforeReadKib = peakKib();
    const std::clock_t start = std::clock(); // processor time: a busy machine does not count
    readPager(fixture::pagerImageWithLog(entries(0, 3)));
    // The whole read, appending to the large file included, must take under five seconds of
    // processor time.
    EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 5.0);
    // AddressSanitizer keeps freed blocks in quarantine, so there every chunk read stays in the
    // peak; reading the whole file and splitting it into lines would still take ten times more.
#ifdef __SANITIZE_ADDRESS__
    constexpr long readBoundKib = 160 * 1024;
#else
    constexpr long readBoundKib = 32 * 1024;
#endif
    EXPECT_LT(peakKib() - beforeReadKib, readBoundKib) << "the log file is not read whole";

    ASSERT_TRUE(logbookCells::cells.has_value());
    const QStringList& cells = *logbookCells::cells;
    // Only the newest 10000 lines are shown, numbered by their place in the file. After 1600000
    // old lines and 3 new ones, the first shown is 1600003 - 10000 + 1 = 1590004. That is old line
    // n = 1590003, since old names count from 0. The last shown is 1600003.
    ASSERT_EQ(cells.size(), 5 * 10000) << "the newest ten thousand lines";
    EXPECT_EQ(cells.at(0), QString::number(oldLines + 3 - 10000 + 1));
    EXPECT_EQ(cells.at(2), "Old line 01590003");
    EXPECT_EQ(cells.at(cells.size() - 5), QString::number(oldLines + 3));
    // The oversized record counted as none, yet only the three entries were appended, and a
    // three-entry record replaced it.
    EXPECT_EQ(logbookRecord::load("PG16A500123")->entries.size(), 3u) << "the record is replaced";
}
