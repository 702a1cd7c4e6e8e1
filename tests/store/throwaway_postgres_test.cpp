#include "store/team_database.h"
#include "throwaway_postgres.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// The server the team-database tests stand on: it starts, Qt's PostgreSQL driver reaches it at
// the address its URL names, and a table made there is read back.
TEST(ThrowAwayPostgres, StartsAndTheDriverReachesItAtItsUrl) {
    ThrowAwayPostgres server;
    if (!server.available()) {
        GTEST_SKIP() << server.whyNot().toStdString();
    }
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable("QPSQL")) << "scripts/setup installs libqt6sql6-psql";
    const teamDatabase::Address address = teamDatabase::parseUrl(server.url());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "throwaway");
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setUserName(address.user);
        db.setDatabaseName(address.name);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE probe (serial TEXT PRIMARY KEY)"));
        ASSERT_TRUE(query.exec("INSERT INTO probe VALUES ('P1')"));
        ASSERT_TRUE(query.exec("SELECT serial FROM probe"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "P1");
        db.close();
    }
    QSqlDatabase::removeDatabase("throwaway");
}
