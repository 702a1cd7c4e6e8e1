#include "core/settings_file.h"
#include "device/logbook_history.h"
#include "device/screen_connection.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "image/pager_layout.h"
#include "link/connection.h"
#include "model/choice_maps.h"
#include "model/history_rows.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "store/history_store.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

using fixture::logEntry;

namespace {

void rename(QByteArray& image, int number, const QByteArray& name) {
    image.replace(pagerLayout::nameStart(number), 20, name.leftJustified(20, ' '));
}

// A read from the device as the program records it: the log file first, then the history.
int readPagerIntoHistory(const QByteArray& image, const QString& serial = "PG16A500123") {
    recordLogbook(image, serial, 16);
    return logbookHistory::recordHistory(image, serial, 16);
}

} // namespace

TEST(LogbookHistory, EntriesBecomeEventsWithTheirTimeTransmitterNameAndFlags) {
    fixture::loadEnglish();
    QByteArray image = fixture::pagerImageWithLog(
        {logEntry(9, 5, 7, 24, 3, 1, 2, 0x85), logEntry(23, 59, 59, 26, 12, 31, 0, 0x41),
         logEntry(0, 0, 0, 25, 1, 2, 7, 0x4A), logEntry(6, 7, 8, 25, 1, 2, 16, 0x80)});
    rename(image, 2, "Bed 3  ");
    const std::vector<HistoryEvent> events = logbookHistory::eventsOfImage(image, 16);
    ASSERT_EQ(events.size(), 4u);
    struct Want {
        const char* occurred;
        int transmitter;
        const char* name;
        int code;
        bool alarm, lowBattery;
    };
    const Want want[] = {
        {"2024-03-01T09:05:07", 2, "Bed 3", 5, true, false},
        {"2026-12-31T23:59:59", 0, nullptr, 1, false, true},
        {"2025-01-02T00:00:00", -1, "", 10, false, true}, // the pager's own battery event: no transmitter
        {"2025-01-02T06:07:08", 16, "", 0, true, false},  // a number past the pager's count: no name
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        const HistoryEvent& got = events[i];
        EXPECT_EQ(got.occurred, want[i].occurred) << i;
        EXPECT_EQ(got.transmitter, want[i].transmitter) << i;
        if (want[i].name != nullptr) {
            EXPECT_EQ(got.name, want[i].name) << i;
        }
        EXPECT_EQ(got.code, want[i].code) << i;
        EXPECT_EQ(got.alarm, want[i].alarm) << i;
        EXPECT_EQ(got.lowBattery, want[i].lowBattery) << i;
        EXPECT_EQ(got.position, static_cast<int>(i));
        EXPECT_EQ(got.identity, entryIdentity({static_cast<int>(i), got.raw}));
    }
    EXPECT_EQ(historyEventText(events[0]),
              getListSelectedValue(transmittersTab::typeValItems, 5) + ", " + fixture::text("strAlarm"));
}

// The same pager read again in another language, after a rename and with two new events: only
// the two are added, whatever the texts.
TEST(LogbookHistory, ReadingAgainInAnotherLanguageOrAfterARenameAddsOnlyNewEvents) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    QList<QByteArray> log;
    for (int k = 0; k < 6; ++k) {
        log << logEntry(8 + k, 0, 0, 26, 2, 1, k % 3, k % 2 == 0 ? 0x81 : 0x01);
    }
    QByteArray image = fixture::pagerImageWithLog(log);
    image.replace(3152, 16, QByteArray("Ward 9").leftJustified(16, ' ')); // the pager's name
    EXPECT_EQ(readPagerIntoHistory(image), 6);
    EXPECT_EQ(historyStore::pagerName("PG16A500123"), "Ward 9");
    I18Manager().readFileContent("Deutsch");
    initializeData();
    EXPECT_EQ(readPagerIntoHistory(image), 0);
    rename(image, 1, "Zimmer 12");
    EXPECT_EQ(readPagerIntoHistory(image), 0);
    log << logEntry(20, 0, 0, 26, 2, 1, 1, 0x81) << logEntry(20, 1, 0, 26, 2, 1, 1, 0x01);
    fixture::putLogbook(image, log);
    EXPECT_EQ(readPagerIntoHistory(image), 2);
    const std::vector<HistoryEvent> stored = historyStore::events("PG16A500123");
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_NE(stored[1].name, "Zimmer 12") << "a stored event keeps the name of the read that stored it";
    EXPECT_EQ(stored[7].name, "Zimmer 12");
}

TEST(LogbookHistory, AnOldLogFileIsTakenOnceItsRepeatedLinesAsOneEvent) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    const QString alarm = fixture::text("strAlarm");
    const QString restore = fixture::text("strRestore");
    const QString lowBattery = fixture::text("strLowBat");
    const QStringList lines{
        "01-02-26;08:00:00;Bed 3; Pendant; " + alarm, "01-02-26;08:03:00;Bed 3; Pendant; " + restore,
        "01-02-26;08:00:00;Bed 3; Pendant; " + alarm, // logged twice by an earlier version
        "02-02-26;10:00:00;" + lowBattery + "; 10%; " + restore + "; " + lowBattery, "not a log line",
        // one event split by a line feed in its name (an earlier version), and
        // a line cut short by a full disk: no events
        "03-02-26;09:00:00;Bed", "4; Pendant; " + alarm, "03-02-26;09:10:00;Bed 4; Pen"};
    ASSERT_TRUE(appendLogFile(lines, logFileName("PG16A500123")));
    QByteArray image = fixture::pagerImageWithLog({logEntry(12, 0, 0, 26, 2, 3, 0, 0x81)});
    rename(image, 2, "Bed 3");
    EXPECT_EQ(logbookHistory::recordHistory(image, "PG16A500123", 16), 1);
    std::vector<HistoryEvent> stored = historyStore::events("PG16A500123");
    ASSERT_EQ(stored.size(), 4u) << "whole event lines only";
    EXPECT_EQ(stored[0].occurred, "2026-02-01T08:00:00");
    EXPECT_EQ(stored[0].transmitter, 2) << "the name is the pager's transmitter 3";
    EXPECT_EQ(stored[0].alarm, true);
    EXPECT_EQ(stored[1].alarm, false);
    EXPECT_EQ(stored[2].code, 10);
    EXPECT_TRUE(stored[2].lowBattery);
    EXPECT_FALSE(stored[2].fromTransmitter());
    EXPECT_EQ(stored[3].raw.size(), 8);

    // New lines in the log file later are the device's events: never taken a second time.
    ASSERT_TRUE(appendLogFile({"05-02-26;08:00:00;Bed 3; Pendant; " + alarm}, logFileName("PG16A500123")));
    EXPECT_EQ(logbookHistory::recordHistory(image, "PG16A500123", 16), 0);
    EXPECT_EQ(historyStore::events("PG16A500123").size(), 4u);
}

// The read that called it says so, once, beside what else it could not keep.
TEST(LogbookHistory, ADatabaseThatCannotBeWrittenIsAnErrorForTheReadToSay) {
    TemporaryDocuments documents;
    fixture::loadEnglish();
    fixture::AlertLog::install();
    QDir().mkpath(historyStore::databasePath()); // a folder where the file should be
    EXPECT_THROW(logbookHistory::recordHistory(
                     fixture::pagerImageWithLog({logEntry(1, 2, 3, 26, 1, 1, 0, 0x81)}), "P1", 16),
                 historyStore::StoreError);
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
}
