/*
 * Runs one sync of the local database with the configured team server and records every result in
 * an Outcome. An unreadable server URL, a missing server, an unreachable server and a refused sync
 * each leave a different combination of fields. warningDue reads only configured and reached, and
 * keeps one process-wide flag, so the unreachable warning is given once per run of failed syncs.
 */
#include "device/team_link.h"

#include "i18n/i18n_manager.h"

#include <atomic>

namespace teamLink {
namespace {

std::atomic<bool> warned{false};

} // namespace

Outcome syncNow(const QString& localPath) {
    Outcome outcome;
    std::optional<teamDatabase::Address> server;
    try {
        server = teamDatabase::configured();
    } catch (const teamDatabase::UrlError& error) {
        // A URL that cannot be parsed still counts as configured and not reached, so warningDue
        // reports the warning as due.
        outcome.configured = true;
        outcome.problem = QString::fromUtf8(error.what());
        return outcome;
    }
    if (!server) {
        return outcome;
    }
    outcome.configured = true;
    outcome.shownUrl = server->shown();
    try {
        outcome.report = teamSync::sync(*server, localPath);
        outcome.reached = true;
    } catch (const teamSync::Unreachable& error) {
        // The message is passed through redacted with the server before it is stored in the
        // outcome.
        outcome.problem = teamDatabase::redacted(QString::fromUtf8(error.what()), *server);
        outcome.offline = true;
    } catch (const historyStore::StoreError& error) {
        // offline stays false here: the server was reached but the work failed.
        outcome.problem = teamDatabase::redacted(QString::fromUtf8(error.what()), *server);
    }
    return outcome;
}

QString unreachableWarning() {
    return I18Manager::getStringOr("txtTeamUnreachable",
                                   "team database not reachable; kept on this computer");
}

bool warningDue(const Outcome& outcome) {
    if (!outcome.configured) {
        return false;
    }
    if (outcome.reached) {
        // A sync that reaches the server clears the flag, so the next failure warns again.
        warned = false;
        return false;
    }
    // exchange returns the previous value, so in a run of failures only the first gets true; fail,
    // fail gives true then false.
    return !warned.exchange(true);
}

} // namespace teamLink
