#pragma once

#include "store/history_store.h"
#include "store/team_database.h"
#include "store/team_server.h"

#include <QString>
#include <functional>

// Keeping this computer's database and the team's PostgreSQL server in step. This computer's
// database (vexo.db) stays the one every screen and command reads and writes; what is written
// here waits in it (marked) until a sync sends it, and a sync brings what the others sent since
// the last one. Every entry has the same key on every computer, so it arrives once whoever sends
// it how often: an event its pager's serial number and identity, a journal entry its UUID, an
// image its serial number, time and CRC, a site its name (two sites of one name made apart are
// one site on the server). Each call opens its own connections; any thread.
namespace teamSync {

// How many entries of each kind.
struct Counts {
    int sites = 0;
    int devices = 0;
    int journal = 0;
    int events = 0;
    int images = 0;
    int pagers = 0;

    int total() const { return sites + devices + journal + events + images + pagers; }
    // "2 sites, 1 device, 3 journal entries, 1000 events" (the kinds with any); "nothing".
    QString listed() const;
};

struct Report {
    Counts sent;
    Counts received;
};

// Connects, creates or migrates the server's schema (under the server's lock, so two programs
// starting at once migrate once) and gives its schema version. Unreachable / StoreError.
int check(const teamDatabase::Address& server);

// Sends what waits here, then brings what the others sent. Unreachable when the server cannot be
// reached or drops (what was sent before stays sent; the rest waits); StoreError when this
// computer's database fails.
Report sync(const teamDatabase::Address& server, const QString& localPath = historyStore::databasePath());

// The program is ending: every sync running stops after the batch it is at (what it did is kept,
// the rest waits) with StoreError. Any thread; no sync starts after it.
void stopAll();

// What waits here to be sent.
Counts waiting(const QString& localPath = historyStore::databasePath());

namespace testHooks {
// Runs between two batches that a sync sends: a test stops the server there.
std::function<void()>& betweenBatches();
// Undoes stopAll(), for the next test in the same process.
void allowSyncsAgain();
} // namespace testHooks

} // namespace teamSync
