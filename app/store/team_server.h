#pragma once

#include "store/history_store.h"
#include "store/team_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

namespace teamSync {

// The server cannot be reached, refused the login, or went away during the sync. What was not
// sent waits for the next sync; the message holds the server's reason, never the password.
class Unreachable : public historyStore::StoreError {
public:
    using StoreError::StoreError;
};

// One connection to the team's PostgreSQL server (Qt's QPSQL driver). libpq gives up a connect
// after connectTimeoutS and notices a silent server within about half a minute; no statement
// waits longer than statementTimeoutS. Errors name the server without its password.
class Server {
public:
    static constexpr int connectTimeoutS = 5;
    static constexpr int statementTimeoutS = 60;

    // Unreachable when the server cannot be reached or refuses the login.
    explicit Server(const teamDatabase::Address& address);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    QSqlDatabase& database() { return _db; }

    // Creates the schema or brings it forward, under the server's lock so that two programs
    // starting at once migrate once; gives the version. StoreError for a server made by a newer
    // program.
    int migrate();

    // The server database's own id: the same for everyone reaching it, whatever the URL.
    QString id();

    // Runs `work` in one transaction holding the server's write lock (so the revisions of what
    // it writes are committed in order), again from the start when the server reports a
    // serialization failure or a deadlock, at most `attempts` times.
    void write(const std::function<void()>& work, int attempts = 5);

    // Runs the prepared query or the statement; Unreachable when the connection is lost,
    // StoreError otherwise, the message naming `what`.
    void run(QSqlQuery& query, const QString& what);
    void exec(const QString& statement);

private:
    [[noreturn]] void fail(const QSqlError& error, const QString& what);

    teamDatabase::Address _address;
    QString _name;
    QSqlDatabase _db;
};

} // namespace teamSync
