/*
 * Wraps one named Qt PostgreSQL connection. The constructor opens it with libpq timeouts and
 * keepalives and sets session timeouts; each statement goes through run or exec, which hand a
 * failure to fail. fail sorts errors into RetryableError for a serialization failure or deadlock,
 * Unreachable for a lost connection, and StoreError for the rest, with the message redacted
 * against the address. migrate and write wrap their work in explicit BEGIN/COMMIT under an
 * advisory lock and roll back on any exception; only write repeats its work, and only on
 * RetryableError.
 */
#include "store/team_server.h"

#include "store/schema.h"

#include <QSqlError>
#include <QVariant>
#include <atomic>

namespace teamSync {
namespace {

// The server's advisory locks of this program: one for migrating, one for writing.
constexpr qint64 migrationLock = 0x7665786f0001;
constexpr qint64 writeLock = 0x7665786f0002;

// SQLSTATE classes of a lost connection (08), a server shutting down (57P), and the
// answers a retry serves: a serialization failure and a deadlock.
bool connectionLost(const QSqlError& error) {
    // An error without a SQLSTATE counts as a lost connection as well.
    const QString state = error.nativeErrorCode();
    return state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
}

bool worthRetrying(const QSqlError& error) {
    return error.nativeErrorCode() == QLatin1String("40001") ||
           error.nativeErrorCode() == QLatin1String("40P01");
}

// Thrown only by fail and caught in write; elsewhere it reaches callers as a StoreError, which it
// derives from.
class RetryableError : public historyStore::StoreError {
public:
    using StoreError::StoreError;
};

} // namespace

Server::Server(const teamDatabase::Address& address) : _address(address) {
    // The counter gives each Server a distinct Qt connection name, so Servers made on different
    // threads never share one; it is atomic because any thread may construct one.
    static std::atomic<int> connections{0};
    _name = QStringLiteral("vexo-team-%1").arg(++connections);
    _db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), _name);
    if (!_db.isValid()) {
        throw Unreachable("team database " + address.shown() +
                          ": this computer has no PostgreSQL driver for Qt (libqt6sql6-psql)");
    }
    _db.setHostName(address.host);
    _db.setPort(address.port);
    _db.setUserName(address.user);
    if (!address.password.isEmpty()) {
        _db.setPassword(address.password); // else libpq's PGPASSWORD or ~/.pgpass
    }
    _db.setDatabaseName(address.name);
    // Keepalives first probe after 10 s idle, then 3 probes 5 s apart, about 25 s, and
    // tcp_user_timeout drops unacknowledged data after 30000 ms: the half minute noted on the
    // class.
    QString options = QStringLiteral("connect_timeout=%1;application_name=vexo-tools;keepalives=1;"
                                     "keepalives_idle=10;keepalives_interval=5;keepalives_count=3;"
                                     "tcp_user_timeout=30000")
                          .arg(connectTimeoutS);
    if (!address.sslMode.isEmpty()) {
        options += QStringLiteral(";sslmode=") + address.sslMode;
    }
    _db.setConnectOptions(options);
    if (!_db.open()) {
        throw Unreachable(teamDatabase::redacted(
            "team database " + address.shown() + ": " + _db.lastError().text().simplified(), address));
    }
    // Both timeouts are statementTimeoutS, so waiting for pg_advisory_lock in migrate or write
    // also gives up after 60 s.
    exec(QStringLiteral("SET statement_timeout = '%1s'").arg(statementTimeoutS));
    exec(QStringLiteral("SET lock_timeout = '%1s'").arg(statementTimeoutS));
    exec(QStringLiteral("SET client_min_messages = warning"));
}

// The handle is released before removeDatabase, since Qt warns when a connection is removed while
// a QSqlDatabase still refers to it.
Server::~Server() {
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_name);
}

void Server::fail(const QSqlError& error, const QString& what) {
    const QString message = teamDatabase::redacted(
        "team database " + _address.shown() + ": " + what + ": " + error.text().simplified(), _address);
    // Retryable codes are checked first; a closed connection counts as unreachable whatever its
    // code.
    if (worthRetrying(error)) {
        throw RetryableError(message);
    }
    if (connectionLost(error) || !_db.isOpen()) {
        throw Unreachable(message);
    }
    throw historyStore::StoreError(message);
}

void Server::run(QSqlQuery& query, const QString& what) {
    if (!query.exec()) {
        fail(query.lastError(), what);
    }
}

void Server::exec(const QString& statement) {
    QSqlQuery query(_db);
    if (!query.exec(statement)) {
        // `what` is the statement's first three words, e.g. "SET lock_timeout =".
        fail(query.lastError(), statement.section(' ', 0, 2));
    }
}

// A session-level lock; the Unlock guard releases it on every exit, exceptions included.
int Server::migrate() {
    exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(migrationLock));
    struct Unlock {
        Server& server;
        ~Unlock() {
            QSqlQuery(server._db).exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(migrationLock));
        }
    } unlock{*this};
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vexo_schema (version INTEGER NOT NULL)"));
    QSqlQuery read(_db);
    read.prepare(QStringLiteral("SELECT version FROM vexo_schema"));
    run(read, "reading the schema version");
    // An empty table gives version 0, and a row holding 0 is inserted so each step's UPDATE has a
    // row to change.
    int version = read.next() ? read.value(0).toInt() : 0;
    if (version == 0) {
        exec(QStringLiteral(
            "INSERT INTO vexo_schema (version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM vexo_schema)"));
    }
    if (version > schema::version) {
        throw historyStore::StoreError("team database " + _address.shown() +
                                       " was made by a newer version of the program");
    }
    // Each step commits with its version number, so a failure in step 3 rolls back only that step
    // and leaves version 2 on the server.
    for (int next = version + 1; next <= schema::version; ++next) {
        exec(QStringLiteral("BEGIN"));
        try {
            for (const QString& statement : schema::step(next, schema::Engine::postgres)) {
                exec(statement);
            }
            exec(QStringLiteral("UPDATE vexo_schema SET version = %1").arg(next));
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery(_db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        version = next;
    }
    return version;
}

QString Server::id() {
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("SELECT value FROM team_state WHERE key = 'database'"));
    run(query, "reading the database's id");
    return query.next() ? query.value(0).toString() : QString();
}

// The transaction-level lock ends with COMMIT or ROLLBACK. After a RetryableError, work runs again
// from the start in a new transaction, so it must write only to the server; with attempts 5, the
// fifth such error is rethrown.
void Server::write(const std::function<void()>& work, int attempts) {
    for (int attempt = 1;; ++attempt) {
        try {
            exec(QStringLiteral("BEGIN"));
            exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(writeLock));
            work();
            exec(QStringLiteral("COMMIT"));
            return;
        } catch (const RetryableError&) {
            QSqlQuery(_db).exec(QStringLiteral("ROLLBACK"));
            if (attempt >= attempts) {
                throw;
            }
        } catch (...) {
            QSqlQuery(_db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

} // namespace teamSync
