/*
 * Runs the team command (status or sync) and wraps commands that read or write the site book or
 * history in team database syncs. runSyncingWithTeam syncs before the command and, only if that
 * first sync reached the server or none is configured, again afterwards, even when the command
 * throws. Shown URLs and error texts pass through terminalText, and error texts are first passed
 * through teamDatabase::redacted with the server address.
 */
#include "cli/commands.h"
#include "core/console.h"
#include "core/terminal_text.h"
#include "device/team_link.h"

namespace {

// The commands that read or write the site book or the history.
bool usesTeamDatabase(const QString& command) {
    return command == "read" || command == "write" || command == "firmware" || command == "logbook" ||
           command == "site";
}

// One sync; whether it reached the server (or none is configured).
bool syncQuietly() {
    const teamLink::Outcome outcome = teamLink::syncNow();
    if (outcome.reached) {
        console::printLine("Team database " + outcome.shownUrl + ": sent " + outcome.report.sent.listed() +
                           ", received " + outcome.report.received.listed());
        return true;
    }
    // Having no server configured is not a failure here: the command runs as usual and the closing
    // sync is still tried.
    if (!outcome.configured) {
        return true;
    }
    console::printLine("Team database: " + outcome.problem);
    // The problem line is always printed, but warnings only when warningDue says so; the refusal
    // text is added only when the server was not offline.
    if (teamLink::warningDue(outcome)) {
        printWarning(teamLink::unreachableWarning());
        if (!outcome.offline) {
            printWarning(outcome.problem); // reached, but it refused: the user has to act
        }
    }
    return false;
}

int printStatus() {
    std::optional<teamDatabase::Address> server;
    try {
        server = teamDatabase::configured();
    } catch (const teamDatabase::UrlError& error) {
        throw CommandFailure(error.what());
    }
    QTextStream& out = standardOutput();
    const teamSync::Counts waiting = teamSync::waiting();
    if (!server) {
        out << "team database: none (everything is kept on this computer)\n";
        out << "waiting: " << waiting.listed() << '\n';
        return 0;
    }
    out << "team database: " << terminalText(server->shown()) << '\n';
    // Stays 0 when the server answers with a schema version; either caught error sets it to 1, and
    // the waiting counts are printed in every case.
    int status = 0;
    try {
        const int version = teamSync::check(*server);
        out << "reachable: yes\n";
        out << "schema version: " << version << '\n';
    } catch (const teamSync::Unreachable& error) {
        out << "reachable: no ("
            << terminalText(teamDatabase::redacted(QString::fromUtf8(error.what()), *server)) << ")\n";
        status = 1;
    } catch (const historyStore::StoreError& error) {
        out << "reachable: yes\n";
        out << "problem: " << terminalText(teamDatabase::redacted(QString::fromUtf8(error.what()), *server))
            << '\n';
        status = 1;
    }
    out << "waiting: " << waiting.listed() << '\n';
    return status;
}

int syncNow() {
    const teamLink::Outcome outcome = teamLink::syncNow();
    // Unlike the quiet sync, an explicit team sync with no server named is an error.
    if (!outcome.configured) {
        throw CommandFailure("no team database is named (VEXO_DATABASE or the setting teamDatabase)");
    }
    if (!outcome.reached) {
        throw CommandFailure(teamLink::unreachableWarning().toStdString() + ": " +
                             outcome.problem.toStdString());
    }
    QTextStream& out = standardOutput();
    out << "team database: " << terminalText(outcome.shownUrl) << '\n';
    out << "sent: " << outcome.report.sent.listed() << '\n';
    out << "received: " << outcome.report.received.listed() << '\n';
    return 0;
}

} // namespace

int runTeamCommand(const QStringList& arguments) {
    if (arguments == QStringList{"status"}) {
        return printStatus();
    }
    if (arguments == QStringList{"sync"}) {
        return syncNow();
    }
    throw UsageError("team needs status or sync");
}

int runSyncingWithTeam(const QString& name, const std::function<int()>& run) {
    if (!usesTeamDatabase(name)) {
        return run();
    }
    // Offline, one wait for the server is enough: the command's own work goes on here.
    const bool reached = syncQuietly();
    int status = 1;
    try {
        status = run();
    } catch (...) {
        // The closing sync still runs after a failed command, and the same exception is then
        // rethrown.
        if (reached) {
            syncQuietly();
        }
        throw;
    }
    if (reached) {
        syncQuietly();
    }
    return status;
}
