#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server of its own for a test or a bench: a new cluster (initdb) in a temporary folder,
// listening on a free port of 127.0.0.1 only, with one superuser "vexo_test" that logs in
// without a password. Run as the "postgres" user when the tests run as root (the server refuses
// root). Stopped, and its folder removed, when this goes. Where PostgreSQL is not installed,
// available() is false and whyNot() says so, for GTEST_SKIP.
class ThrowAwayPostgres {
public:
    ThrowAwayPostgres();
    ~ThrowAwayPostgres();
    ThrowAwayPostgres(const ThrowAwayPostgres&) = delete;
    ThrowAwayPostgres& operator=(const ThrowAwayPostgres&) = delete;

    bool available() const { return _started; }
    QString whyNot() const { return _whyNot; }

    int port() const { return _port; }
    static QString user() { return QStringLiteral("vexo_test"); }
    // Stops the server at once (as a crash would), and starts it again on the same port.
    void stop();
    bool start();

    // "postgresql://vexo_test@127.0.0.1:PORT/DBNAME"
    QString url(const QString& database = QStringLiteral("postgres")) const;

private:
    // Runs as the postgres user when the tests run as root, unless asServerUser is false.
    bool run(const QString& program, const QStringList& arguments, int timeoutMs, bool asServerUser = true);

    std::unique_ptr<QTemporaryDir> _folder;
    QString _binaries;
    QString _data;
    int _port = 0;
    bool _asPostgres = false;
    bool _started = false;
    bool _running = false;
    QString _whyNot;
};
