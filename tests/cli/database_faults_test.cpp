#include "cli_runner.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

// A read whose history or journal cannot be stored still succeeds and says so the way it says a
// backup it could not keep: a "warning:" line and an entry of "warnings".

namespace {

QStringList pagerRead(const QString& dir, const QStringList& more = {}) {
    return QStringList{"read",         "--out",     dir + "/p.bin", "--simulate", "pager:" + dir + "/p.mem",
                       "--sim-serial", "PG1600001", "--language",   "English"} +
           more;
}

QJsonArray warningsOf(const CliResult& result) {
    return QJsonDocument::fromJson(result.out.toUtf8()).object()["warnings"].toArray();
}

// Runs the statements on the database file through a connection of this test's own.
void onDatabase(const QString& path, std::initializer_list<const char*> statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const char* statement : statements) {
            ASSERT_TRUE(QSqlQuery(db).exec(statement)) << statement;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("test");
}

} // namespace

// A database made by a newer version of the program: the events and the journal entry cannot
// be stored; the read succeeds with a warning for each.
TEST(CliDatabaseFaults, AReadWhoseHistoryAndJournalCannotBeStoredWarns) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    ASSERT_EQ(runCli({"site", "list"}).status, 0); // makes the database
    onDatabase(dir + "/Vexo/vexo.db", {"PRAGMA user_version = 99"});
    const CliResult read = runCli(pagerRead(dir));
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("warning: The pager's events could not be added to the history:"))
        << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("warning: The device's entry in the site journal could not be written:"))
        << read.err.toStdString();
    const QJsonArray warnings = warningsOf(read);
    ASSERT_EQ(warnings.size(), 2) << read.out.toStdString();
    EXPECT_TRUE(warnings[0].toString().contains("newer version")) << warnings[0].toString().toStdString();
    EXPECT_FALSE(QDir(dir + "/Vexo/backups/PG1600001").isEmpty()) << "the backup is kept all the same";
}

// Another program holds the database locked for longer than the read may take: the waits for it
// count against --timeout, so the read ends about that much later than an unhindered one, with
// the warnings.
TEST(CliDatabaseFaults, WaitingForALockedDatabaseCountsAgainstTheTimeOut) {
    TemporaryDocuments documents;
    const QString dir = documents.path();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runCli(pagerRead(dir, {"--timeout", "1"})).status, 0);
    const qint64 freeMs = clock.restart();

    QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
    holder.setDatabaseName(dir + "/Vexo/vexo.db");
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));
    clock.restart();
    const CliResult read = runCli(pagerRead(dir, {"--timeout", "1"}));
    const qint64 lockedMs = clock.elapsed();
    QSqlQuery(holder).exec("ROLLBACK");
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");

    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_LT(lockedMs, freeMs + 3000)
        << "each of the read's database steps waiting 5 s would take far longer";
    EXPECT_TRUE(read.err.contains("warning: The pager's events could not be added to the history:"))
        << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("locked")) << read.err.toStdString();
    EXPECT_FALSE(warningsOf(read).isEmpty());
}

// A damaged database is set aside and named on standard error with the file it was moved to.
TEST(CliDatabaseFaults, ADamagedDatabaseSetAsideIsNamed) {
    TemporaryDocuments documents;
    const QString folder = documents.path() + "/Vexo";
    QDir().mkpath(folder);
    writeFileBytes(folder + "/vexo.db", QByteArray("SQLite format 3") + QByteArray(4000, '\x5a'));
    const CliResult list = runCli({"site", "list"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QStringList aside = QDir(folder).entryList({"vexo-damaged-*.db"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(list.err.startsWith("warning: The history database " + folder + "/vexo.db was damaged"))
        << list.err.toStdString();
    EXPECT_TRUE(list.err.contains(folder + "/" + aside[0])) << list.err.toStdString();
}
