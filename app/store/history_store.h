#pragma once

#include "core/app_error.h"
#include "store/history_event.h"
#include "store/schema.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The history of every pager's events: one SQLite database "vexo.db" in the program folder
// (Qt SQL, QSQLITE driver). Every event is stored once per pager, whatever language or names
// it was read in: the pair (serial, identity) is unique, so a second program that inserts the
// same events adds none. Writes run in one immediate transaction each; a database another
// program holds locked is waited for (busy time-out) before a write gives up. A file that is
// not a database, or a damaged one, is renamed "vexo-damaged-YYYYMMDD-HHMMSS.db" under the lock
// file "vexo.db.lock" (by one program of several that find it so) and a new one started, which
// is said (damageReported). UI thread (each call opens its own connection and closes it).
namespace historyStore {

// The database cannot be opened or written (disk, permissions, made by a newer program).
class StoreError : public AppError {
public:
    using AppError::AppError;
};

inline constexpr int schemaVersion = schema::version;
inline constexpr int busyTimeoutMs = 5000;

// While it lives, every wait for a database another program holds ends `limitMs` after its
// making at the latest, so the waits of an operation count against the operation's time-out
// (a write that cannot wait then fails with StoreError). An inner limit never reaches past an
// outer one. UI thread.
class WaitLimit {
public:
    explicit WaitLimit(qint64 limitMs);
    ~WaitLimit();
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;

private:
    std::optional<QDeadlineTimer> _outer;
};

// Tells the user that a damaged database was set aside (the message names it and the file it was
// moved to). The program sets it: the window opens an alert, the command line prints it on
// standard error. Unset, the move is not told.
std::function<void(const QString& message)>& damageReported();

namespace testHooks {
// Runs when a damaged database was found, before its lock is taken: a test plays a second
// program there.
std::function<void()>& damageFound();
} // namespace testHooks

// "<documents>/Vexo/vexo.db"; empty when there is no documents folder.
QString databasePath();

// One connection to a database file, brought to the current schema on opening. StoreError
// when it cannot be opened; a damaged file is set aside first (see above).
class Connection {
public:
    explicit Connection(const QString& path = databasePath());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return _db; }
    // Runs the statement; StoreError naming it when it fails.
    void exec(const QString& statement);

    // Whether this is the connection of the open Batch (its writes are savepoints of the batch).
    bool inBatch() const { return _inBatch; }

private:
    void open();
    void migrate();
    // Found damaged: set aside under its lock file unless, by then, another program has.
    void setAsideIfStillDamaged();

    QString _path;
    QString _name;
    QSqlDatabase _db;
    bool _inBatch = false;
};

// While one lives, every Connection to its database joins one transaction: the first one begins
// it (BEGIN IMMEDIATE, the busy time-out as for a write), every Transaction is a savepoint of it,
// and commit() makes all of it durable at once: one read's history and journal are one write.
// Rolled back unless committed. One at a time; UI thread.
class Batch {
public:
    explicit Batch(const QString& path = databasePath());
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Writes made first when the transaction begins (at the latest at commit()), so the batch
    // takes the database's lock only when its first other user comes: a read takes it under
    // its log file's lock, never the other way round. `write` reports its own failures.
    void defer(std::function<void()> write);
    // StoreError when the commit failed (nothing of the batch is kept). Nothing to do when
    // nothing joined it, or after a commit.
    void commit();
    // commit() of the open batch, if there is one.
    static void commitOpen();

private:
    friend class Connection;
    QString _path;
    std::unique_ptr<Connection> _connection; // begun at the first use
    std::vector<std::function<void()>> _deferred;
    bool _done = false;
};

// One immediate transaction: the write lock is taken (or waited for, busy time-out) at once;
// rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& _connection;
    bool _done = false;
    QString _savepoint; // within a Batch
};

// What waits in a shared row to be sent to the team's server (its column "pending"; 0: nothing):
// the row, and for a device the change of its location or site (sent only then, so a read
// elsewhere never undoes them).
inline constexpr int changedRow = 1;
inline constexpr int changedLocation = 2;
inline constexpr int changedSite = 4;

// Local time "YYYY-MM-DDTHH:MM:SS", as the tables keep it.
QString now();
// A null text binds as SQL NULL, which the NOT NULL columns refuse (and INSERT OR IGNORE would
// skip the row without a word): texts go in as "" at least.
QString text(const QString& value);
// Runs a prepared query; StoreError naming `what` when it fails.
void run(QSqlQuery& query, const QString& what);

// What an event whose identity is stored already is: the same event (stored again by a second
// read or program), or another one that the pager stored with the same bytes at the same
// position (a logbook that was emptied or moved on, as its record told).
enum class Repeats { sameEvent, anotherEvent };

// Stores the events of one pager that it does not hold yet, in one transaction; how many were
// added. Another event under a stored identity is kept under the identity with "#2", "#3", ...
// appended. A device event replaces a log-file line of its pager with the same time and name (the
// same event, taken over from the old log file). StoreError when the write failed (nothing added).
int addEvents(const QString& serial, const std::vector<HistoryEvent>& events,
              const QString& path = databasePath(), Repeats repeats = Repeats::sameEvent);

// Every stored event of the pager, oldest first (time, then position, then the order stored).
std::vector<HistoryEvent> events(const QString& serial, const QString& path = databasePath());

// The pager's name as its latest read gave it (the device name); "" when none is known.
void notePagerName(const QString& serial, const QString& name, const QString& path = databasePath());
QString pagerName(const QString& serial, const QString& path = databasePath());

// Whether the pager's old log file has been taken into the history, and marking it so.
bool logFileTaken(const QString& serial, const QString& path = databasePath());
// Adds the log-file events and the mark in one transaction.
int takeLogFile(const QString& serial, const std::vector<HistoryEvent>& events,
                const QString& path = databasePath());

// The serial numbers with stored events.
QStringList serials(const QString& path = databasePath());

} // namespace historyStore
