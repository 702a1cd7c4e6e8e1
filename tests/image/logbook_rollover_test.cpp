// A pager's logbook read again and again as a read from the device records it: the log file,
// the record beside it and the history, through a logbook that fills up and moves on, a log file
// that cannot be written and a history that cannot be stored.
#include "device/logbook_history.h"
#include "disk_faults.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/logbook_record.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "store/history_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using fixture::logEntry;

namespace {

const QString serial = "PG16A500123";

// Event k of a made-up stream: one a minute from 1 March 2026, transmitters 1 to 6 in turn.
QByteArray streamEvent(int k) {
    return logEntry(k / 60 % 24, k % 60, 0, 26, 3, 1 + k / 1440, k % 6, k % 2 == 0 ? 0x80 : 0x00);
}

// The events first .. first + count - 1 as the pager's logbook, with this count.
QByteArray pagerHolding(int first, int count, int storedCount = -1) {
    QList<QByteArray> entries;
    for (int k = first; k < first + count; ++k) {
        entries << streamEvent(k);
    }
    QByteArray image = fixture::pagerImageWithLog(entries);
    if (storedCount >= 0) {
        image[4222] = static_cast<char>(storedCount >> 8);
        image[4223] = static_cast<char>(storedCount & 0xFF);
    }
    return image;
}

int historyFailures = 0; // reads whose history could not be stored

// A read from the device as the program records it (device/image_kinds.cpp).
bool readAndRecord(const QByteArray& image) {
    fixture::decodePager(image, serial);
    return recordLogbook(image, serial, 16, [&image](const std::vector<LogbookEntry>& entries, bool told) {
        try {
            logbookHistory::storeEntries(image, serial, 16, entries, told);
            return true;
        } catch (const historyStore::StoreError&) {
            ++historyFailures;
            return false; // the record keeps them, as the program's keeper does
        }
    });
}

QStringList rolloverLogLines() {
    return QString::fromUtf8(readFileBytes(logFilePath(logFileName(serial)))).split('\n', Qt::SkipEmptyParts);
}

size_t rolloverEvents() {
    return historyStore::events(serial).size();
}

// The distinct raw entries the history holds.
QSet<QByteArray> rolloverRaw() {
    QSet<QByteArray> raw;
    for (const HistoryEvent& stored : historyStore::events(serial)) {
        raw.insert(stored.raw);
    }
    return raw;
}

} // namespace

// 1000 entries, then the logbook moves on by one (or wraps over its oldest position): the log
// file, the record and the history add the one new event, in either language.
TEST(LogbookRollover, AFullLogbookThatMovesOnAddsOnlyItsNewEvents) {
    QByteArray wrapped = pagerHolding(0, 1000, 1002);
    wrapped.replace(4224, 16, streamEvent(1000) + streamEvent(1001));
    QByteArray emptiedAgain = pagerHolding(0, 2);
    emptiedAgain.replace(4224 + 8, 8, streamEvent(0)); // the same event twice, as an unset clock gives
    struct Case {
        const char* label;
        QByteArray second;
        const char* language;
        int added;
    };
    const Case cases[] = {
        {"moved down by one", pagerHolding(1, 1000), "English", 1},
        {"moved down by one, read in another language", pagerHolding(1, 1000), "Deutsch", 1},
        {"moved down by 40", pagerHolding(40, 1000), "English", 40},
        {"wrapped over its two oldest positions", wrapped, "English", 2},
        {"read again unchanged", pagerHolding(0, 1000), "Deutsch", 0},
        {"emptied, then two events equal to stored ones", emptiedAgain, "English", 2},
    };
    for (const Case& c : cases) {
        TemporaryDocuments documents;
        fixture::loadEnglish();
        ASSERT_TRUE(readAndRecord(pagerHolding(0, 1000)));
        ASSERT_EQ(rolloverLogLines().size(), 1000);
        ASSERT_EQ(rolloverEvents(), 1000u);
        I18Manager().readFileContent(c.language);
        initializeData();
        ASSERT_TRUE(readAndRecord(c.second)) << c.label;
        EXPECT_EQ(rolloverLogLines().size(), 1000 + c.added) << c.label;
        EXPECT_EQ(rolloverEvents(), 1000u + c.added) << c.label;
        EXPECT_EQ(logbookRecord::load(serial), (logbookRecord::Record{rawLogbook(c.second), {}})) << c.label;
        ASSERT_TRUE(readAndRecord(c.second));
        EXPECT_EQ(rolloverLogLines().size(), 1000 + c.added)
            << c.label << ": the same read again adds nothing";
        EXPECT_EQ(rolloverEvents(), 1000u + c.added) << c.label;
    }
}

// A full disk during the append: the file is cut back to its old length and the record stays,
// so the next read writes each new line once.
TEST(LogbookRollover, AFailedAppendLeavesTheFileAndTheRecordAsTheyWere) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    ASSERT_TRUE(readAndRecord(pagerHolding(0, 1000)));
    const QByteArray before = readFileBytes(logFilePath(logFileName(serial)));
    const std::optional<logbookRecord::Record> record = logbookRecord::load(serial);
    {
        const FileSizeLimit full(static_cast<rlim_t>(before.size()) + 20); // room for half a line
        EXPECT_FALSE(readAndRecord(pagerHolding(5, 1000)));
    }
    EXPECT_EQ(readFileBytes(logFilePath(logFileName(serial))), before) << "cut back to its old length";
    EXPECT_EQ(logbookRecord::load(serial), record);
    EXPECT_EQ(rolloverEvents(), 1000u) << "the history waits for the same read";

    ASSERT_TRUE(readAndRecord(pagerHolding(8, 1000)));
    const QStringList lines = rolloverLogLines();
    ASSERT_EQ(lines.size(), 1008) << "each new event once, none skipped";
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 1008);
    EXPECT_EQ(rolloverEvents(), 1008u);
}

// The history cannot be stored at one read; the events wait in the record and are stored at the
// next read that can, even those the pager no longer holds by then.
TEST(LogbookRollover, EventsTheHistoryCouldNotStoreAreStoredAtTheNextRead) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    ASSERT_TRUE(readAndRecord(pagerHolding(0, 1000)));
    const QString database = historyStore::databasePath();
    ASSERT_TRUE(QFile::rename(database, database + ".away"));
    QDir().mkpath(database); // a folder where the database should be: nothing can be stored
    historyFailures = 0;
    EXPECT_TRUE(readAndRecord(pagerHolding(5, 1000))) << "the log file is written all the same";
    EXPECT_EQ(historyFailures, 1);
    ASSERT_TRUE(logbookRecord::load(serial).has_value());
    EXPECT_EQ(logbookRecord::load(serial)->unstored.size(), 5u);

    ASSERT_TRUE(readAndRecord(pagerHolding(10, 1000))) << "the history still cannot be stored";
    EXPECT_EQ(logbookRecord::load(serial)->unstored.size(), 10u);

    QDir().rmdir(database);
    ASSERT_TRUE(QFile::rename(database + ".away", database));
    ASSERT_TRUE(readAndRecord(pagerHolding(1003, 1000))) << "events 1000 to 1002 have left the pager";
    EXPECT_EQ(rolloverEvents(), 2003u);
    EXPECT_EQ(rolloverRaw().size(), 2003);
    EXPECT_TRUE(rolloverRaw().contains(streamEvent(1000)));
    EXPECT_TRUE(logbookRecord::load(serial)->unstored.empty());
    EXPECT_EQ(rolloverLogLines().size(), 2003);
}

// A control character in a transmitter name (device bytes) is written as a visible escape, so
// one event stays one line.
TEST(LogbookRollover, ANameWithControlCharactersStaysOnItsEventsLine) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    QByteArray image = pagerHolding(0, 2);
    image.replace(512, 20, QByteArray("Bed\n3\r\x1b[2J").leftJustified(20, ' ')); // transmitter 1
    ASSERT_TRUE(readAndRecord(image));
    const QStringList lines = rolloverLogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains("Bed\\x0A3\\x0D\\x1B[2J;")) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(0).count(';'), 4);
}
