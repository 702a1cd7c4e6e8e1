#pragma once

#include "store/team_sync.h"

#include <QString>

// This program and the team database: whether one is configured, a sync with it, and the
// warning the user gets when it cannot be reached. The window and the command line sync at
// their start, after the work that writes the site book or the history, and on request. Any
// thread (the window syncs in a worker thread).
namespace teamLink {

struct Outcome {
    bool configured = false; // a team database is named (VEXO_DATABASE or the setting)
    bool reached = false;    // the sync ran to its end
    teamSync::Report report;
    QString shownUrl;     // the server's URL without its password; "" when none is named
    QString problem;      // why it did not reach (the server's reason, redacted); "" when it did
    bool offline = false; // the server could not be reached or dropped (else it refused the work)
};

// Syncs this computer's database with the configured server; nothing when none is configured.
Outcome syncNow(const QString& localPath = historyStore::databasePath());

// "team database not reachable; kept on this computer", in the current language.
QString unreachableWarning();

// Whether the warning is due for this outcome: the first time in this program that a sync did not
// reach the server (again after one that reached it). Marks it given.
bool warningDue(const Outcome& outcome);

} // namespace teamLink
