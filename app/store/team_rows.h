#pragma once

#include "store/history_store.h"
#include "store/team_server.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// What the sending and the bringing of a sync share: batch sizes, this computer's queries, and
// its notes of the sync's progress (table team_state).
namespace teamSync::rows {

using historyStore::Connection;
using historyStore::Transaction;

// Rows per transaction; images are larger.
inline constexpr int batchRows = 500;
inline constexpr int batchImages = 50;

// A null of the column's type where the value is null (the driver needs the type).
QVariant nullable(const QVariant& value, QMetaType::Type type);

// Runs a query of this computer's database; StoreError naming `what`.
void runLocal(QSqlQuery& query, const QString& what);

// A query over the rows that wait, prepared and run.
QSqlQuery waitingRows(Connection& local, const QString& select);

// StoreError once stopAll() was called.
void stopIfEnding();

// After each batch sent: teamSync::testHooks::betweenBatches, then stopIfEnding().
void afterBatch();

// Binds a site's name, address, contact, notes, created, technician and customer, which are
// `values` from index `first` on, to the placeholders of those names.
void bindSite(QSqlQuery& query, const QVariantList& values, int first);

// Makes stopIfEnding() end every sync (teamSync::stopAll), or no longer.
void requestStop(bool stop = true);

// A note of team_state ("" when there is none), and its change.
QString state(Connection& local, const QString& key);
void noteState(Connection& local, const QString& key, const QString& value);

} // namespace teamSync::rows
