/*
 * Sets up the server in the constructor. It finds the newest installed binaries, makes a temporary
 * folder, hands the folder to the postgres user when running as root, picks a free loopback port,
 * runs initdb and then start. Any step that fails ends the constructor with the reason in _whyNot
 * and _started false. Every external program goes through run, which waits with a timeout and
 * keeps the program's output on failure. start and stop set _running, so the destructor only stops
 * a server that is up.
 */
#include "throwaway_postgres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The bin folder of the newest PostgreSQL installed the Debian way, or empty.
QString postgresBinaries() {
    // Each subfolder name is read as a version number; only folders that contain an initdb count,
    // and the highest version wins.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& entry : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = versions.filePath(entry) + QStringLiteral("/bin");
        const QVersionNumber version = QVersionNumber::fromString(entry);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

// A port of 127.0.0.1 nothing listens on now (the kernel's choice for port 0).
int freeLocalPort() {
    // Binding to port 0 makes the kernel pick a free port, which getsockname reads back. The
    // socket is then closed, so the port is known to be free only at that moment.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) {
        // 0 doubles as the failure value, and the constructor checks for it.
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return port;
}

} // namespace

ThrowAwayPostgres::ThrowAwayPostgres() {
    _binaries = postgresBinaries();
    if (_binaries.isEmpty()) {
        _whyNot = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): "
                                 "scripts/setup installs it");
        return;
    }
    // The folder holds the cluster data, the server log and the server's Unix socket (-k). It is
    // removed when _folder is destroyed, which happens after the destructor's stop.
    _folder = std::make_unique<QTemporaryDir>();
    _data = _folder->path() + QStringLiteral("/data");
    // As root, every server command goes through runuser as postgres.
    _asPostgres = ::geteuid() == 0;
    if (_asPostgres &&
        !run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), _folder->path()}, 10000, false)) {
        return; // the server refuses to run as root: the cluster's folder belongs to the postgres user
    }
    _port = freeLocalPort();
    if (_port == 0) {
        _whyNot = QStringLiteral("no free port on 127.0.0.1");
        return;
    }
    // initdb names user() as superuser and trusts every local login, so url() needs no password;
    // --no-sync skips waiting for writes to reach disk.
    if (!run(_binaries + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), _data, QStringLiteral("-U"), user(), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
              QStringLiteral("UTF8")},
             60000)) {
        return;
    }
    // _started is set only here; a later stop and start change only _running, so available() keeps
    // reporting the first start.
    _started = start();
}

ThrowAwayPostgres::~ThrowAwayPostgres() {
    stop();
}

bool ThrowAwayPostgres::start() {
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(_port)
                                .arg(_folder->path());
    // -w waits up to 30 seconds for the server to accept connections, within run's 40-second
    // limit; server output goes to server.log in the folder.
    _running = run(_binaries + QStringLiteral("/pg_ctl"),
                   {QStringLiteral("-D"), _data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                    _folder->path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                    QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("start")},
                   40000);
    return _running;
}

void ThrowAwayPostgres::stop() {
    // Only a running server is stopped, so a second stop, or the destructor after stop, does
    // nothing. _running is cleared even if pg_ctl fails.
    if (_running) {
        run(_binaries + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), _data, QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            30000);
        _running = false;
    }
}

QString ThrowAwayPostgres::url(const QString& database) const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user()).arg(_port).arg(database);
}

bool ThrowAwayPostgres::run(const QString& program, const QStringList& arguments, int timeoutMs,
                            bool asServerUser) {
    QProcess process;
    if (_asPostgres && asServerUser) {
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    } else {
        process.start(program, arguments);
    }
    // A program that cannot start also ends up here as unfinished, since waitForFinished then
    // returns false.
    const bool finished = process.waitForFinished(timeoutMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return true;
    }
    // A process still running past the timeout is killed and given 5 seconds to end.
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // The reason names the program, followed by its stderr and then its stdout, trimmed; it
    // replaces any earlier reason.
    _whyNot =
        QFileInfo(program).fileName() + QStringLiteral(" failed: ") +
        QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput()).trimmed();
    return false;
}
