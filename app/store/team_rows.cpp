#include "store/team_rows.h"

#include "store/team_sync.h"

#include <atomic>

namespace teamSync::rows {

QVariant nullable(const QVariant& value, QMetaType::Type type) {
    return value.isNull() ? QVariant(QMetaType(type)) : value;
}

void runLocal(QSqlQuery& query, const QString& what) {
    historyStore::run(query, what);
}

QSqlQuery waitingRows(Connection& local, const QString& select) {
    QSqlQuery query(local.database());
    query.setForwardOnly(true);
    query.prepare(select);
    runLocal(query, "reading what waits to be sent");
    return query;
}

namespace {
std::atomic<bool> stopping{false};
} // namespace

void requestStop(bool stop) {
    stopping = stop;
}

void stopIfEnding() {
    if (stopping) {
        throw historyStore::StoreError("team database: the program ended the sync; the rest waits");
    }
}

void afterBatch() {
    if (testHooks::betweenBatches()) {
        testHooks::betweenBatches()();
    }
    stopIfEnding();
}

void bindSite(QSqlQuery& query, const QVariantList& values, int first) {
    const char* names[] = {":name", ":address", ":contact", ":notes", ":created", ":technician", ":customer"};
    for (int column = 0; column < 7; ++column) {
        query.bindValue(QLatin1String(names[column]), values.value(first + column));
    }
}

QString state(Connection& local, const QString& key) {
    QSqlQuery query(local.database());
    query.prepare("SELECT value FROM team_state WHERE key = :key");
    query.bindValue(":key", key);
    runLocal(query, "reading the sync's notes");
    return query.next() ? query.value(0).toString() : QString();
}

void noteState(Connection& local, const QString& key, const QString& value) {
    QSqlQuery note(local.database());
    note.prepare("INSERT INTO team_state (key, value) VALUES (:key, :value)"
                 " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    note.bindValue(":key", key);
    note.bindValue(":value", value);
    runLocal(note, "noting the sync's progress");
}

} // namespace teamSync::rows
