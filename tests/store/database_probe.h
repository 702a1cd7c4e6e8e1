#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

// The schema version (PRAGMA user_version) of the database file at path, read through a
// connection of its own; -1 when it cannot be read.
inline int userVersion(const QString& path) {
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        if (query.exec("PRAGMA user_version") && query.next()) {
            version = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("probe");
    return version;
}

// Leaves the database as an older version made it: these statements, run in order.
inline void makeOldDatabase(const QString& path, std::initializer_list<const char*> statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* statement : statements) {
            ASSERT_TRUE(query.exec(statement)) << statement;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("old");
}

// The tables of the first released schema (version 1), as that version made them.
inline constexpr const char* firstEventsTable =
    "CREATE TABLE events (id INTEGER PRIMARY KEY, serial TEXT NOT NULL, identity BLOB NOT NULL, raw BLOB,"
    " position INTEGER NOT NULL DEFAULT -1, occurred TEXT NOT NULL DEFAULT '',"
    " transmitter INTEGER NOT NULL DEFAULT -1, name TEXT NOT NULL DEFAULT '',"
    " code INTEGER NOT NULL DEFAULT -1, alarm INTEGER, low_battery INTEGER NOT NULL DEFAULT 0,"
    " first_read TEXT NOT NULL, line TEXT NOT NULL DEFAULT '', UNIQUE (serial, identity))";
inline constexpr const char* firstLogFilesTable =
    "CREATE TABLE log_files (serial TEXT PRIMARY KEY, taken TEXT NOT NULL)";
