/*
 * Checks the history store against a database file under a temporary documents folder. It covers
 * storing each event once per serial and identity, bringing an old schema forward and refusing a
 * newer one, and setting a damaged file aside and reporting it. It also covers waiting for another
 * program's lock within an operation's limit, and taking a log file once before its lines give way
 * to pager events. Damage reports and damage detection are observed through global callbacks,
 * which each test resets before it returns.
 */
#include "core/file_lock.h"
#include "core/settings_file.h"
#include "database_probe.h"
#include "receiver_fixture.h"
#include "store/history_store.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

using namespace historyStore;

namespace {

// The identity is the position byte followed by 8 raw bytes of that same value, so equal positions
// give equal identities and positions 0..255 are distinct.
HistoryEvent deviceEvent(int position, const QString& occurred, int transmitter, bool alarm,
                         const QString& name = "Door") {
    HistoryEvent event;
    event.raw = QByteArray(8, static_cast<char>(position));
    event.identity = QByteArray(1, static_cast<char>(position)) + event.raw;
    event.position = position;
    event.occurred = occurred;
    event.transmitter = transmitter;
    event.name = name;
    event.code = 1;
    event.alarm = alarm;
    return event;
}

// A log line's identity is "line:" plus its text, so the same line text is one event. No raw bytes
// or position are set.
HistoryEvent lineEvent(const QString& line, const QString& occurred, const QString& name, bool alarm) {
    HistoryEvent event;
    event.identity = "line:" + line.toUtf8();
    event.text = line;
    event.occurred = occurred;
    event.name = name;
    event.alarm = alarm;
    return event;
}

} // namespace

TEST(HistoryStore, AnEventIsStoredOnceHoweverOftenAndByWhicheverConnectionItIsAdded) {
    TemporaryDocuments documents;
    const std::vector<HistoryEvent> three{deviceEvent(0, "2026-01-01T08:00:00", 0, true),
                                          deviceEvent(1, "2026-01-01T08:01:00", 0, false),
                                          deviceEvent(2, "2026-01-01T09:00:00", 1, true)};
    // addEvents returns how many events were new, so a repeat of the same three gives 0.
    EXPECT_EQ(addEvents("PG16A500123", three), 3);
    EXPECT_EQ(addEvents("PG16A500123", three), 0);
    // A second program opens its own connection at the same time and adds the same events.
    historyStore::Connection other;
    // The serial matches despite its surrounding spaces. Only the fourth event is new, hence 1.
    EXPECT_EQ(addEvents(" PG16A500123 ", {three[2], deviceEvent(3, "2026-01-01T09:05:00", 1, false)}), 1);
    // The same bytes at the same position of another pager are that pager's event.
    EXPECT_EQ(addEvents("PG16A500999", {three[0]}), 1);
    const std::vector<HistoryEvent> stored = events("PG16A500123");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1].occurred, "2026-01-01T08:01:00");
    EXPECT_EQ(stored[1].raw, three[1].raw);
    EXPECT_EQ(stored[1].alarm, false);
    EXPECT_FALSE(stored[1].firstRead.isEmpty());
    EXPECT_EQ(serials(), QStringList({"PG16A500123", "PG16A500999"}));
}

TEST(HistoryStore, AnOlderSchemaIsBroughtForwardKeepingItsEventsAndANewerOneIsLeftAlone) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    const QString path = databasePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The first released schema, as that version left it.
        ASSERT_TRUE(
            query.exec("CREATE TABLE events (id INTEGER PRIMARY KEY, serial TEXT NOT NULL, identity BLOB NOT "
                       "NULL, raw BLOB,"
                       " position INTEGER NOT NULL DEFAULT -1, occurred TEXT NOT NULL DEFAULT '',"
                       " transmitter INTEGER NOT NULL DEFAULT -1, name TEXT NOT NULL DEFAULT '', code "
                       "INTEGER NOT NULL DEFAULT -1,"
                       " alarm INTEGER, low_battery INTEGER NOT NULL DEFAULT 0, first_read TEXT NOT NULL,"
                       " line TEXT NOT NULL DEFAULT '', UNIQUE (serial, identity))"));
        ASSERT_TRUE(query.exec("CREATE TABLE log_files (serial TEXT PRIMARY KEY, taken TEXT NOT NULL)"));
        ASSERT_TRUE(
            query.exec("INSERT INTO events (serial, identity, occurred, transmitter, name, alarm, first_read)"
                       " VALUES ('P1', x'01', '2025-05-05T05:05:05', 2, 'Bed 3', 1, '2025-05-06T10:00:00')"));
        ASSERT_TRUE(query.exec("PRAGMA user_version = 1"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old");

    const std::vector<HistoryEvent> stored = events("P1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Bed 3");
    EXPECT_EQ(stored[0].firstRead, "2025-05-06T10:00:00");
    // Reading migrated the old file to the current version and kept its row and first-read time.
    EXPECT_EQ(userVersion(path), schemaVersion);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QString("PRAGMA user_version = %1").arg(schemaVersion + 1));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    // A newer version is refused with StoreError, not rewritten and not treated as damage, so no
    // damaged copy appears.
    EXPECT_THROW(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true)}), StoreError);
    EXPECT_EQ(userVersion(path), schemaVersion + 1);
    EXPECT_TRUE(QDir(settingsFile::programFolderPath()).entryList({"*damaged*"}).isEmpty());
}

TEST(HistoryStore, ADamagedDatabaseIsSetAsideToldAndANewOneStarted) {
    TemporaryDocuments documents;
    QStringList told;
    damageReported() = [&told](const QString& message) { told << message; };
    QDir().mkpath(settingsFile::programFolderPath());
    // A real header followed by junk bytes still counts as damage.
    const QByteArray damaged = QByteArray("SQLite format 3") + QByteArray(4000, '\x5a');
    writeFileBytes(databasePath(), damaged);

    EXPECT_EQ(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true)}), 1);
    const QStringList aside = QDir(settingsFile::programFolderPath()).entryList({"vexo-damaged-*.db"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFileBytes(settingsFile::programFolderPath() + "/" + aside[0]), damaged);
    // The callback captures told, a local, so it is cleared before any ASSERT can leave the test
    // early.
    damageReported() = nullptr;
    ASSERT_EQ(told.size(), 1);
    // The report names the file the damaged database was moved to.
    EXPECT_TRUE(told[0].contains(aside[0]));
    EXPECT_EQ(events("P1").size(), 1u);
}

TEST(HistoryStore, AWriteWaitsWhileAnotherProgramHoldsTheDatabase) {
    TemporaryDocuments documents;
    EXPECT_EQ(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true)}), 1);
    const QString path = databasePath();
    std::atomic<bool> locked{false};
    // Each thread uses its own connection name, and the flag is set only once the exclusive
    // transaction holds the lock.
    std::thread other([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(path);
            db.open();
            QSqlQuery query(db);
            query.exec("BEGIN EXCLUSIVE");
            query.exec("INSERT INTO events (serial, identity, first_read) VALUES ('P1', x'99', 'x')");
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            query.exec("COMMIT");
            db.close();
        }
        QSqlDatabase::removeDatabase("other");
    });
    while (!locked) {
        std::this_thread::yield();
    }
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(addEvents("P1", {deviceEvent(1, "2026-01-01T08:01:00", 0, false)}), 1);
    // The write succeeds only after the other thread commits, about 400 ms later, so it must have
    // waited.
    EXPECT_GE(waited.elapsed(), 300);
    other.join();
    // There are three rows: the first event, the other thread's x'99' row, and the new one.
    EXPECT_EQ(events("P1").size(), 3u);
}

TEST(HistoryStore, ALogFileIsTakenOnceAndItsLinesGiveWayToTheSameEventsReadFromThePager) {
    TemporaryDocuments documents;
    const std::vector<HistoryEvent> lines{
        lineEvent("01-01-26;08:00:00;Door; Push button; Alarm", "2026-01-01T08:00:00", "Door", true),
        lineEvent("01-01-26;08:01:00;Door; Push button; Restore", "2026-01-01T08:01:00", "Door", false),
        lineEvent("31-12-25;23:00:00;Bed 4; Pull cord; Alarm", "2025-12-31T23:00:00", "Bed 4", true)};
    EXPECT_FALSE(logFileTaken("P1"));
    // Taking a log file is recorded per serial, so a second take adds nothing.
    EXPECT_EQ(takeLogFile("P1", lines), 3);
    EXPECT_TRUE(logFileTaken("P1"));
    EXPECT_EQ(takeLogFile("P1", lines), 0);

    // The pager still holds the first two: they replace their lines; the third stays a line.
    EXPECT_EQ(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true),
                               deviceEvent(1, "2026-01-01T08:01:00", 0, false)}),
              2);
    // Events come back in time order. The 2025 line comes first and is still text; the two pager
    // events replaced their lines instead of adding to them, so 3 remain, not 5.
    const std::vector<HistoryEvent> stored = events("P1");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].text, lines[2].text);
    EXPECT_TRUE(stored[1].text.isEmpty());
    EXPECT_TRUE(stored[2].text.isEmpty());
}

// The waits of one operation for a database another program holds together end within the
// operation's limit: each write that cannot wait fails at once once it is used up, and the
// waits are back to normal after it.
TEST(HistoryStore, WaitsForALockedDatabaseCountAgainstTheOperationsLimit) {
    TemporaryDocuments documents;
    EXPECT_EQ(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true)}), 1);
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        holder.setDatabaseName(databasePath());
        ASSERT_TRUE(holder.open());
        ASSERT_TRUE(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));
        {
            // All three writes share one 400 ms budget. Once it is used up they fail at once
            // instead of each waiting the full busy timeout.
            const WaitLimit limit(400);
            QElapsedTimer waited;
            waited.start();
            for (int position = 1; position <= 3; ++position) {
                EXPECT_THROW(addEvents("P1", {deviceEvent(position, "2026-01-01T08:01:00", 0, false)}),
                             StoreError);
            }
            EXPECT_GE(waited.elapsed(), 350);
            EXPECT_LT(waited.elapsed(), 2000)
                << "three writes at " << busyTimeoutMs << " ms each would wait longer";
        }
        ASSERT_TRUE(QSqlQuery(holder).exec("COMMIT"));
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    // Outside the limit's scope, with the lock released, writes wait normally and succeed.
    EXPECT_EQ(addEvents("P1", {deviceEvent(4, "2026-01-01T08:04:00", 0, false)}), 1);
}

// Two programs find the database damaged at once. The other one sets it aside first and starts
// a new one while this one waits for the lock: this one keeps the new database (it never sets
// aside a fresh one) and says nothing of damage.
TEST(HistoryStore, OfTwoProgramsFindingItDamagedOnlyOneSetsItAside) {
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    const QString folder = settingsFile::programFolderPath();
    QDir().mkpath(folder);
    writeFileBytes(databasePath(), QByteArray("SQLite format 3") + QByteArray(4000, '\x5a'));
    bool otherProgramRan = false;
    // The hook plays the other program. std::exchange makes it act only on its first call, taking
    // the file lock, moving the damaged file aside and creating a new database marked by a table
    // of its own.
    testHooks::damageFound() = [&] {
        if (std::exchange(otherProgramRan, true)) {
            return;
        }
        const FileLock lock(databasePath()); // the other program holds the lock while it sets aside
        ASSERT_TRUE(QFile::rename(databasePath(), folder + "/vexo-damaged-20260101-000000.db"));
        {
            QSqlDatabase fresh = QSqlDatabase::addDatabase("QSQLITE", "fresh");
            fresh.setDatabaseName(databasePath());
            ASSERT_TRUE(fresh.open());
            ASSERT_TRUE(QSqlQuery(fresh).exec("CREATE TABLE other_program (x INTEGER)"));
            fresh.close();
        }
        QSqlDatabase::removeDatabase("fresh");
    };
    QStringList told;
    damageReported() = [&told](const QString& message) { told << message; };
    // This program finds the file already replaced when it gets the lock, so it keeps that
    // database and reports nothing.
    EXPECT_EQ(addEvents("P1", {deviceEvent(0, "2026-01-01T08:00:00", 0, true)}), 1);
    testHooks::damageFound() = nullptr;
    damageReported() = nullptr;
    EXPECT_TRUE(otherProgramRan);
    EXPECT_EQ(QDir(folder).entryList({"vexo-damaged-*.db"}), QStringList{"vexo-damaged-20260101-000000.db"});
    EXPECT_TRUE(told.isEmpty());
    // Nothing reached the alert log either.
    EXPECT_TRUE(fixture::AlertLog::alerts().isEmpty());
    QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", "probe-tables");
    probe.setDatabaseName(databasePath());
    ASSERT_TRUE(probe.open());
    EXPECT_TRUE(probe.tables().contains("other_program")) << "the other program's new database was kept";
    probe.close();
}

// Alone, the program sets the damaged file aside and names it and the file it was moved to.
TEST(HistoryStore, ADamagedDatabaseSetAsideIsNamedWithTheFileItWasMovedTo) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    // A file of 0x01 bytes with no SQLite header is also treated as damaged.
    writeFileBytes(databasePath(), QByteArray(3000, '\x01'));
    QStringList told;
    damageReported() = [&told](const QString& message) { told << message; };
    // A read alone also sets the file aside, and it gives no events from the new database.
    EXPECT_EQ(events("P1").size(), 0u);
    damageReported() = nullptr;
    const QStringList aside = QDir(settingsFile::programFolderPath()).entryList({"vexo-damaged-*.db"});
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(told.size(), 1);
    // The message holds both the old path and the path it was moved to.
    EXPECT_TRUE(told[0].contains(databasePath())) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(settingsFile::programFolderPath() + "/" + aside[0]))
        << told[0].toStdString();
}
