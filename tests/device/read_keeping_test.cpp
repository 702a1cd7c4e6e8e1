#include "../link/link_fixture.h"
#include "device/programming.h"
#include "receiver_fixture.h"
#include "store/history_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

// A pager read whose events and journal entry cannot be stored (the database was made by a
// newer version) is shown, and one alert says what it could not keep; the backup is kept.
TEST(ReadKeeping, AHistoryAndJournalThatCannotBeStoredAreOneAlertAfterTheRead) {
    TemporaryDocuments documents;
    { historyStore::Connection made; }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(historyStore::databasePath());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    fixture::loadEnglish(); // the logbook is recorded only with the texts of its lines
    LinkFixture link;
    auto device = installDevice(7);
    ASSERT_TRUE(link.connectAndRead());
    EXPECT_EQ(link.imagesRead, 1);
    const ReadKeeping& kept = lastReadKeeping();
    EXPECT_FALSE(kept.backupPath.isEmpty());
    EXPECT_FALSE(kept.logFilePath.isEmpty());
    ASSERT_EQ(kept.problems.size(), 2) << kept.problems.join("\n").toStdString();
    EXPECT_TRUE(kept.problems[0].startsWith("The pager's events could not be added to the history:"));
    EXPECT_TRUE(kept.problems[1].startsWith("The device's entry in the site journal could not be written:"));
    ASSERT_EQ(link.dialogs->alerts.size(), 1);
    EXPECT_EQ(link.dialogs->alerts[0], kept.problems.join("\n\n"));
    EXPECT_TRUE(writeRefusal().isEmpty()) << "the backup is all a write needs";
}
