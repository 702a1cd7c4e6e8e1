// Bringing an older history database forward: each step of the schema is one transaction, so a
// step that fails half-way leaves the database at the version before it, whole, and the next
// program that opens it takes the step again.
#include "core/settings_file.h"
#include "database_probe.h"
#include "store/history_store.h"
#include "store/site_book.h"
#include "test_support.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The tables and indexes of the database file, by name.
QStringList schemaOf(const QString& path) {
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
        while (query.next()) {
            names << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("schema");
    return names;
}

struct HalfwayCase {
    const char* what;
    const char* obstacle; // made beforehand: a later statement of the step fails on it
    const char* removeObstacle;
    QStringList madeByEarlierParts; // what the step's statements before the failing one make
};

} // namespace

// The step's first statements succeed, a later one fails: the step is undone whole and the
// version stays; once the obstacle is gone the database is brought forward completely.
TEST(HistoryMigration, AStepThatFailsHalfWayLeavesTheOldVersionWhole) {
    const HalfwayCase cases[] = {
        {"its third table exists",
         "CREATE TABLE journal (x INTEGER)",
         "DROP TABLE journal",
         {"devices", "sites"}},
        {"its index exists",
         "CREATE INDEX journal_by_serial ON events (serial)",
         "DROP INDEX journal_by_serial",
         {"devices", "journal", "sites"}},
    };
    for (const HalfwayCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDocuments documents;
        QDir().mkpath(settingsFile::programFolderPath());
        const QString path = historyStore::databasePath();
        // Version 3: the next step adds the site book's three tables and an index.
        ASSERT_NO_FATAL_FAILURE(makeOldDatabase(
            path, {firstEventsTable, firstLogFilesTable,
                   "CREATE INDEX events_by_time ON events (serial, occurred, position)",
                   "CREATE TABLE pagers (serial TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', last_read "
                   "TEXT NOT NULL)",
                   "INSERT INTO events (serial, identity, occurred, name, first_read)"
                   " VALUES ('P1', x'01', '2025-05-05T05:05:05', 'Bed 3', '2025-05-06T10:00:00')",
                   "PRAGMA user_version = 3"}));
        ASSERT_NO_FATAL_FAILURE(makeOldDatabase(path, {c.obstacle}));
        const QStringList before = schemaOf(path);

        EXPECT_THROW(historyStore::Connection connection(path), historyStore::StoreError);
        EXPECT_EQ(userVersion(path), 3);
        EXPECT_EQ(schemaOf(path), before);
        for (const QString& name : c.madeByEarlierParts) {
            EXPECT_FALSE(schemaOf(path).contains(name)) << name.toStdString() << " left from the failed step";
        }

        ASSERT_NO_FATAL_FAILURE(makeOldDatabase(path, {c.removeObstacle}));
        siteBook::addSite({"Elm House", "", "", ""});
        EXPECT_EQ(userVersion(path), historyStore::schemaVersion);
        EXPECT_EQ(historyStore::events("P1").size(), 1u) << "the history is kept";
        EXPECT_TRUE(siteBook::findSite("Elm House"));
    }
}
