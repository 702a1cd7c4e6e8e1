#include "store/history_store.h"

#include "core/file_lock.h"
#include "core/settings_file.h"
#include "i18n/i18n_manager.h"
#include "store/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <utility>

namespace historyStore {
namespace {

// SQLite's codes for a file that is not a database and for a damaged one.
bool isDamage(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == "26" || code == "11";
}

// The end of every wait for a locked database (WaitLimit); none: busyTimeoutMs each.
std::optional<QDeadlineTimer>& waitDeadline() {
    // thread_local, so the WaitLimits of each thread nest on their own; empty means no WaitLimit
    // is alive on this thread.
    thread_local std::optional<QDeadlineTimer> deadline;
    return deadline;
}

// How long the next statement may wait for a database another program holds.
qint64 busyTimeout() {
    if (!waitDeadline()) {
        return busyTimeoutMs;
    }
    // The wait is cut to what is left of the deadline: 1200 ms left gives 1200, 9000 ms left gives
    // 5000, and a passed deadline gives 0, so a locked database fails the statement at once.
    return std::clamp<qint64>(waitDeadline()->remainingTime(), 0, busyTimeoutMs);
}

enum class Health { whole, damaged, unknown };

// PRAGMA quick_check of the open database: unknown when it could not be run for another reason
// than damage (another program holds it locked), which is never taken for damage.
Health health(QSqlDatabase& db) {
    QSqlQuery check(db);
    // Only a first row reading exactly "ok" counts as whole; quick_check reports problems as other
    // rows.
    if (check.exec("PRAGMA quick_check") && check.next() && check.value(0).toString() == "ok") {
        return Health::whole;
    }
    const QSqlError error = check.lastError();
    // A check that ran but reported problems counts as damaged, as do the two damage codes; any
    // other error, such as a lock held elsewhere, is unknown.
    return error.type() == QSqlError::NoError || isDamage(error) ? Health::damaged : Health::unknown;
}

// Paths whose file was checked whole in this process.
QSet<QString>& checkedPaths() {
    // thread_local, so each thread checks a path on its first connection to it.
    thread_local QSet<QString> checked;
    return checked;
}

// The damaged file (and its journal) renamed beside it with the date; the name it took.
QString setAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    const QString base =
        QFileInfo(path).absolutePath() + "/" + QFileInfo(path).completeBaseName() + "-damaged-" + stamp;
    QString target = base + ".db";
    // If the stamped name is taken, for example by a second set-aside within the same second,
    // "-2", "-3" and so on are added until a free name is found.
    for (int n = 2; QFile::exists(target); ++n) {
        target = base + "-" + QString::number(n) + ".db";
    }
    if (!QFile::rename(path, target)) {
        throw StoreError("the damaged history database " + path + " could not be set aside");
    }
    // Moves the journal files that SQLite keeps beside a database, so the new file started at
    // `path` does not find them; failures of these renames are not checked.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (QFile::exists(path + suffix)) {
            QFile::rename(path + suffix, target + suffix);
        }
    }
    return target;
}

void bindEvent(QSqlQuery& query, const QString& serial, const HistoryEvent& event, const QString& readAt) {
    query.bindValue(":serial", text(serial));
    query.bindValue(":identity", event.identity);
    query.bindValue(":raw",
                    event.raw.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(event.raw));
    query.bindValue(":position", event.position);
    query.bindValue(":occurred", text(event.occurred));
    query.bindValue(":transmitter", event.transmitter);
    query.bindValue(":name", text(event.name));
    query.bindValue(":code", event.code);
    query.bindValue(":alarm",
                    event.alarm ? QVariant(*event.alarm ? 1 : 0) : QVariant(QMetaType(QMetaType::Int)));
    query.bindValue(":lowBattery", event.lowBattery ? 1 : 0);
    // An event that already carries its first read time keeps it; otherwise it gets the time of
    // this call.
    query.bindValue(":firstRead", event.firstRead.isEmpty() ? readAt : event.firstRead);
    query.bindValue(":line", text(event.text));
}

// Inserts the event under its identity; when that is taken and the event is known to be another
// one, under the identity with "#2", "#3", ... appended. Whether a row was added.
bool insertEvent(QSqlQuery& insert, const QByteArray& identity, bool another) {
    run(insert, "adding an event");
    // INSERT OR IGNORE affects no row when the identity is taken. Only for another event is it
    // retried: if X and X#2 are taken, the row goes in as X#3. The other bound values stay as
    // bindEvent set them.
    for (int n = 2; insert.numRowsAffected() <= 0 && another; ++n) {
        insert.bindValue(":identity", identity + '#' + QByteArray::number(n));
        run(insert, "adding an event");
    }
    return insert.numRowsAffected() > 0;
}

int insertEvents(Connection& connection, const QString& serial, const std::vector<HistoryEvent>& events,
                 bool another = false) {
    QSqlQuery insert(connection.database());
    insert.prepare(
        "INSERT OR IGNORE INTO events (serial, identity, raw, position, occurred, transmitter, name, code,"
        " alarm, low_battery, first_read, line) VALUES (:serial, :identity, :raw, :position, :occurred,"
        " :transmitter, :name, :code, :alarm, :lowBattery, :firstRead, :line)");
    QSqlQuery replaceLine(connection.database());
    replaceLine.prepare("DELETE FROM events WHERE serial = :serial AND raw IS NULL AND occurred = :occurred"
                        " AND name = :name AND (alarm IS NULL OR alarm = :alarm)");
    // One time for every event of the call, so a single read gets a single first-read time.
    const QString readAt = now();
    int added = 0;
    for (const HistoryEvent& event : events) {
        bindEvent(insert, serial, event, readAt);
        if (!insertEvent(insert, event.identity, another)) {
            continue;
        }
        ++added;
        // Only device events with a known time replace log-file lines, and only after they were
        // really added; an unknown alarm state matches as a restore, while a line with a NULL
        // alarm matches either.
        if (!event.raw.isEmpty() && !event.occurred.isEmpty()) {
            replaceLine.bindValue(":serial", serial);
            replaceLine.bindValue(":occurred", event.occurred);
            replaceLine.bindValue(":name", text(event.name));
            replaceLine.bindValue(":alarm", event.alarm.value_or(false) ? 1 : 0);
            run(replaceLine, "replacing a log-file line");
        }
    }
    return added;
}

} // namespace

std::function<void(const QString&)>& damageReported() {
    // Function-local static: one report for every thread, unlike the thread-local state above.
    static std::function<void(const QString&)> report;
    return report;
}

namespace testHooks {
std::function<void()>& damageFound() {
    static std::function<void()> hook;
    return hook;
}
} // namespace testHooks

QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss");
}

QString text(const QString& value) {
    // Maps only a null string to ""; an empty non-null string passes through unchanged.
    return value.isNull() ? QStringLiteral("") : value;
}

void run(QSqlQuery& query, const QString& what) {
    if (!query.exec()) {
        throw StoreError("history database: " + what + ": " + query.lastError().text());
    }
}

WaitLimit::WaitLimit(qint64 limitMs) : _outer(waitDeadline()) {
    QDeadlineTimer deadline(std::max<qint64>(limitMs, 0));
    // The earlier deadline wins: with an outer limit ending in 2000 ms, WaitLimit(5000) still ends
    // at 2000 ms, while WaitLimit(500) ends at 500 ms. A negative limit has already expired.
    if (_outer && _outer->deadlineNSecs() < deadline.deadlineNSecs()) {
        deadline = *_outer;
    }
    waitDeadline() = deadline;
}

WaitLimit::~WaitLimit() {
    // Restores the outer deadline, so WaitLimits must end in the reverse order they were made.
    waitDeadline() = _outer;
}

namespace {

// A batch belongs to the thread that opened it (a sync in a worker thread never joins the window's).
thread_local Batch* openBatch = nullptr;

} // namespace

Transaction::Transaction(Connection& connection) : _connection(connection) {
    if (_connection.inBatch()) {
        // Counts per thread and is never reset, so savepoints nested within one batch get distinct
        // names.
        thread_local int savepoints = 0;
        _savepoint = QStringLiteral("step%1").arg(++savepoints);
        _connection.exec("SAVEPOINT " + _savepoint);
        return;
    }
    // Set for each transaction, because the WaitLimit in force may have changed since the
    // connection was opened.
    _connection.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout()));
    // Immediate: the write lock is taken (or waited for) now, never half-way through.
    _connection.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (_done) {
        return;
    }
    QSqlQuery query(_connection.database());
    if (_savepoint.isEmpty()) {
        // Errors are ignored here, because a destructor must not throw.
        query.exec("ROLLBACK");
    } else {
        // ROLLBACK TO undoes the savepoint's work but leaves the savepoint open; RELEASE then
        // removes it, so the batch's outer transaction goes on.
        query.exec("ROLLBACK TO " + _savepoint);
        query.exec("RELEASE " + _savepoint);
    }
}

void Transaction::commit() {
    _connection.exec(_savepoint.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + _savepoint);
    _done = true;
}

Batch::Batch(const QString& path) : _path(path) {
    // Only the first Batch alive on a thread becomes the open one; a second Batch made while it
    // lives is never joined.
    if (openBatch == nullptr) {
        openBatch = this;
    }
}

Batch::~Batch() {
    // A batch that began but was never committed is rolled back; its connection then closes with
    // the unique_ptr.
    if (_connection && !_done) {
        QSqlQuery(_connection->database()).exec("ROLLBACK");
    }
    if (openBatch == this) {
        openBatch = nullptr;
    }
}

void Batch::defer(std::function<void()> write) {
    _deferred.push_back(std::move(write));
}

void Batch::commit() {
    if (!_done && !_connection && !_deferred.empty()) {
        // Deferred writes with nobody joining yet: making a Connection to the path begins the
        // batch and runs them. The temporary is in the batch, so its destruction leaves the
        // database open and _connection is set for the COMMIT below.
        const Connection begun(_path); // runs the deferred writes
    }
    // _done is set before COMMIT runs, so a second commit() does nothing and the destructor does
    // not roll back.
    if (std::exchange(_done, true) || !_connection) {
        return;
    }
    _connection->exec("COMMIT");
}

void Batch::commitOpen() {
    if (openBatch != nullptr) {
        openBatch->commit();
    }
}

QString databasePath() {
    const QString folder = settingsFile::programFolderPath();
    // An empty folder gives an empty path, which Connection refuses with StoreError.
    return folder.isEmpty() ? QString() : folder + "/vexo.db";
}

Connection::Connection(const QString& path) : _path(path) {
    // Joins only the open batch of this thread, for the same non-empty path, and only before that
    // batch commits.
    if (openBatch != nullptr && !openBatch->_done && openBatch->_path == path && !path.isEmpty()) {
        if (!openBatch->_connection) {
            // openBatch is cleared so the batch's own Connection does not try to join itself; it
            // is checked and migrated like any other.
            Batch* batch = std::exchange(openBatch, nullptr); // its own connection opens as any other
            try {
                auto own = std::make_unique<Connection>(path);
                own->exec("BEGIN IMMEDIATE");
                batch->_connection = std::move(own);
            } catch (const StoreError&) {
                // Put back on failure, so the next Connection to the path tries to begin the batch
                // again.
                openBatch = batch;
                throw;
            }
            openBatch = batch;
            _db = batch->_connection->database();
            _inBatch = true;
            // Runs after openBatch, _db and _inBatch are set, so the connections these writes make
            // share the batch's handle. std::exchange empties the list, so each write runs once.
            for (const std::function<void()>& write : std::exchange(batch->_deferred, {})) {
                write();
            }
            return;
        }
        _db = openBatch->_connection->database();
        _inBatch = true;
        return;
    }
    // The atomic counter gives every Qt connection a name unique across threads, as QSqlDatabase
    // needs for concurrent connections.
    static std::atomic<int> connections{0};
    _name = QStringLiteral("vexo-history-%1").arg(++connections);
    if (_path.isEmpty()) {
        throw StoreError("history database: there is no documents folder");
    }
    QDir().mkpath(QFileInfo(_path).absolutePath());
    open();
    if (!checkedPaths().contains(_path)) {
        // Whatever the check found, the path is marked checked on this thread afterwards; only a
        // damaged result leads to setting aside and reopening a fresh file at the same path.
        if (health(_db) == Health::damaged) {
            _db.close();
            setAsideIfStillDamaged();
            open();
        }
        checkedPaths().insert(_path);
    }
    // Connections of a batch never get here, since the batch's own connection was migrated when it
    // opened.
    migrate();
}

void Connection::setAsideIfStillDamaged() {
    if (testHooks::damageFound()) {
        testHooks::damageFound()();
    }
    QString keptAs;
    {
        // Of two programs that found it damaged, the first sets it aside; the second, once it has
        // the lock, finds the first one's new database whole and keeps it.
        std::optional<FileLock> lock;
        try {
            // FileLock's FileError is turned into StoreError, so callers need to handle only one
            // error type.
            lock.emplace(_path);
        } catch (const FileError& error) {
            throw StoreError("the damaged history database " + _path +
                             " could not be set aside: " + error.what());
        }
        open();
        // The check is repeated under the lock: if another program has already replaced the file,
        // or the check cannot tell, the file is kept.
        const Health now = health(_db);
        // Closed before the rename, so this connection no longer holds the file that setAside
        // moves.
        _db.close();
        if (now != Health::damaged) {
            return;
        }
        // The lock ends with this block, before the user is told.
        keptAs = setAside(_path);
    }
    const QString message =
        I18Manager::getStringOr("txtHistoryDamaged", "The history database %1 was damaged. It "
                                                     "was kept as %2 and a new one was started.")
            .arg(_path, keptAs);
    if (damageReported()) {
        damageReported()(message);
    }
}

Connection::~Connection() {
    if (_inBatch) {
        // The handle belongs to the batch's own connection, which closes it when the batch ends.
        return; // the batch's connection stays open
    }
    _db.close();
    _db = QSqlDatabase();
    // removeDatabase comes after _db is reset, because Qt needs every handle to the named
    // connection dropped first.
    QSqlDatabase::removeDatabase(_name);
}

void Connection::open() {
    // After setAsideIfStillDamaged the name is already registered, so the reopened file uses the
    // same connection.
    if (!_db.isValid()) {
        _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
    }
    _db.setDatabaseName(_path);
    // The busy time-out is fixed at opening from the WaitLimit in force then; Transaction sets it
    // again before each write.
    _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout()));
    if (!_db.open()) {
        throw StoreError("history database " + _path + ": " + _db.lastError().text());
    }
}

void Connection::exec(const QString& statement) {
    QSqlQuery query(_db);
    if (!query.exec(statement)) {
        throw StoreError("history database " + _path + ": " + statement + ": " + query.lastError().text());
    }
}

void Connection::migrate() {
    const auto version = [this] {
        QSqlQuery query(_db);
        if (!query.exec("PRAGMA user_version") || !query.next()) {
            throw StoreError("history database " + _path + ": " + query.lastError().text());
        }
        return query.value(0).toInt();
    };
    if (version() > schemaVersion) {
        throw StoreError("history database " + _path + " was made by a newer version of the program");
    }
    // Each step runs in its own transaction and the version is read again after each commit: from
    // user_version 2 with schemaVersion 4, steps 3 and then 4 run.
    for (int next = version() + 1; next <= schemaVersion; next = version() + 1) {
        Transaction transaction(*this);
        // Another program may have brought it up while this one waited for the lock.
        if (version() < next) {
            for (const QString& statement : schema::step(next, schema::Engine::sqlite)) {
                exec(statement);
            }
            exec(QStringLiteral("PRAGMA user_version = %1").arg(next));
        }
        transaction.commit();
    }
}

int addEvents(const QString& serial, const std::vector<HistoryEvent>& events, const QString& path,
              Repeats repeats) {
    Connection connection(path);
    Transaction transaction(connection);
    // The serial is trimmed here as in every other function, so the same pager always matches.
    const int added = insertEvents(connection, serial.trimmed(), events, repeats == Repeats::anotherEvent);
    transaction.commit();
    return added;
}

void notePagerName(const QString& serial, const QString& name, const QString& path) {
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    query.prepare("INSERT OR REPLACE INTO pagers (serial, name, last_read) VALUES (:serial, :name, :read)");
    query.bindValue(":serial", text(serial.trimmed()));
    query.bindValue(":name", text(name));
    query.bindValue(":read", now());
    run(query, "noting the pager's name");
    transaction.commit();
}

QString pagerName(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.prepare("SELECT name FROM pagers WHERE serial = :serial");
    query.bindValue(":serial", text(serial.trimmed()));
    run(query, "looking up the pager's name");
    // With no row for the serial the result is a null QString.
    return query.next() ? query.value(0).toString() : QString();
}

bool logFileTaken(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.prepare("SELECT 1 FROM log_files WHERE serial = :serial");
    query.bindValue(":serial", serial.trimmed());
    run(query, "looking up a log file");
    return query.next();
}

int takeLogFile(const QString& serial, const std::vector<HistoryEvent>& events, const QString& path) {
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery mark(connection.database());
    mark.prepare("INSERT OR IGNORE INTO log_files (serial, taken) VALUES (:serial, :taken)");
    mark.bindValue(":serial", serial.trimmed());
    mark.bindValue(":taken", now());
    run(mark, "marking the log file taken");
    // A second program took it meanwhile: its lines are in already.
    const int added = mark.numRowsAffected() > 0 ? insertEvents(connection, serial.trimmed(), events) : 0;
    transaction.commit();
    return added;
}

std::vector<HistoryEvent> events(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    query.prepare("SELECT id, identity, raw, position, occurred, transmitter, name, code, alarm, low_battery,"
                  " first_read, line FROM events WHERE serial = :serial ORDER BY occurred, position, id");
    query.bindValue(":serial", serial.trimmed());
    run(query, "reading the events");
    std::vector<HistoryEvent> found;
    while (query.next()) {
        HistoryEvent event;
        event.id = query.value(0).toLongLong();
        event.serial = serial.trimmed();
        event.identity = query.value(1).toByteArray();
        event.raw = query.value(2).toByteArray();
        event.position = query.value(3).toInt();
        event.occurred = query.value(4).toString();
        event.transmitter = query.value(5).toInt();
        event.name = query.value(6).toString();
        event.code = query.value(7).toInt();
        // A NULL alarm leaves the event's alarm state unknown.
        if (!query.value(8).isNull()) {
            event.alarm = query.value(8).toInt() != 0;
        }
        event.lowBattery = query.value(9).toInt() != 0;
        event.firstRead = query.value(10).toString();
        event.text = query.value(11).toString();
        found.push_back(std::move(event));
    }
    return found;
}

QStringList serials(const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.prepare("SELECT DISTINCT serial FROM events ORDER BY serial");
    run(query, "listing the pagers");
    QStringList found;
    while (query.next()) {
        found << query.value(0).toString();
    }
    return found;
}

} // namespace historyStore
