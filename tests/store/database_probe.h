#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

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
