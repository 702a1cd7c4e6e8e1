#include "store/schema.h"

#include <utility>
#include <vector>

namespace schema {
namespace {

// {id} a row number given on insert, {blob} bytes, {ref} a row number of another table,
// {newId} a new random unique text. A statement starting "postgres:" or "sqlite:" is run on that
// engine only.
const std::vector<std::vector<const char*>> steps{
    // 1: the events and the pagers whose old log file was taken over
    {"CREATE TABLE events (id {id}, serial TEXT NOT NULL, identity {blob} NOT NULL, raw {blob},"
     " position INTEGER NOT NULL DEFAULT -1, occurred TEXT NOT NULL DEFAULT '',"
     " transmitter INTEGER NOT NULL DEFAULT -1, name TEXT NOT NULL DEFAULT '', code INTEGER NOT NULL DEFAULT "
     "-1,"
     " alarm INTEGER, low_battery INTEGER NOT NULL DEFAULT 0, first_read TEXT NOT NULL,"
     " line TEXT NOT NULL DEFAULT '', UNIQUE (serial, identity))",
     "CREATE TABLE log_files (serial TEXT PRIMARY KEY, taken TEXT NOT NULL)"},
    // 2: a pager's events in time order without sorting
    {"CREATE INDEX events_by_time ON events (serial, occurred, position)"},
    // 3: each pager's name as its last read gave it, for the reports
    {"CREATE TABLE pagers (serial TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', last_read TEXT NOT NULL)"},
    // 4: the site book: sites, the devices seen (each at one site at most) and every device's journal
    {"CREATE TABLE sites (id {id}, name TEXT NOT NULL UNIQUE, address TEXT NOT NULL DEFAULT "
     "'',"
     " contact TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '', created TEXT NOT NULL)",
     "CREATE TABLE devices (serial TEXT PRIMARY KEY, kind TEXT NOT NULL DEFAULT '', firmware TEXT NOT NULL "
     "DEFAULT '',"
     " name TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '', site {ref} REFERENCES sites (id))",
     "CREATE TABLE journal (id {id}, serial TEXT NOT NULL, time TEXT NOT NULL, action TEXT "
     "NOT NULL,"
     " changes TEXT NOT NULL DEFAULT '[]', verified INTEGER)",
     "CREATE INDEX journal_by_serial ON journal (serial, id)"},
    // 5: the technician and customer named on each site's report, remembered for the next one
    {"ALTER TABLE sites ADD COLUMN technician TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE sites ADD COLUMN customer TEXT NOT NULL DEFAULT ''"},
    // 6: the devices for which "Not now" was answered when the window offered to add them to a site
    {"CREATE TABLE site_declined (serial TEXT PRIMARY KEY, time TEXT NOT NULL)"},
    // 7: a journal entry that belongs to one site whatever site its device is at now (a move)
    {"ALTER TABLE journal ADD COLUMN site {ref} REFERENCES sites (id)"},
    // 8: a team's shared book. Journal entries get a key of their own and the technician who
    // made them; images are kept as data; every shared row is marked while it waits to be sent
    // (pending, a set of what changed) and carries the server's revision of its last change, so
    // a sync brings only what changed since the last one. A site remembers its id on the server,
    // which a rename keeps. The server counts revisions in one sequence.
    {"ALTER TABLE journal ADD COLUMN uuid TEXT",
     "UPDATE journal SET uuid = {newId} WHERE uuid IS NULL",
     "CREATE UNIQUE INDEX journal_by_uuid ON journal (uuid)",
     "ALTER TABLE journal ADD COLUMN technician TEXT NOT NULL DEFAULT ''",
     "CREATE TABLE images (id {id}, serial TEXT NOT NULL, kind TEXT NOT NULL DEFAULT '', taken TEXT NOT NULL,"
     " crc BIGINT NOT NULL, origin TEXT NOT NULL DEFAULT 'read', data {blob} NOT NULL,"
     " pending INTEGER NOT NULL DEFAULT 1, revision BIGINT NOT NULL DEFAULT 0, UNIQUE (serial, taken, crc))",
     "CREATE INDEX images_by_serial ON images (serial, taken)",
     "ALTER TABLE sites ADD COLUMN shared_id BIGINT",
     "ALTER TABLE sites ADD COLUMN pending INTEGER NOT NULL DEFAULT 1",
     "ALTER TABLE sites ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
     "ALTER TABLE devices ADD COLUMN pending INTEGER NOT NULL DEFAULT 1",
     "ALTER TABLE devices ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
     "ALTER TABLE journal ADD COLUMN pending INTEGER NOT NULL DEFAULT 1",
     "ALTER TABLE journal ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
     "ALTER TABLE pagers ADD COLUMN pending INTEGER NOT NULL DEFAULT 1",
     "ALTER TABLE pagers ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
     "ALTER TABLE events ADD COLUMN pending INTEGER NOT NULL DEFAULT 1",
     "ALTER TABLE events ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
     "CREATE INDEX events_waiting ON events (pending) WHERE pending <> 0",
     "CREATE TABLE team_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
     "postgres:CREATE SEQUENCE revisions",
     "postgres:INSERT INTO team_state (key, value) VALUES ('database', {newId})",
     "postgres:CREATE INDEX sites_by_revision ON sites (revision)",
     "postgres:CREATE INDEX devices_by_revision ON devices (revision)",
     "postgres:CREATE INDEX journal_by_revision ON journal (revision)",
     "postgres:CREATE INDEX pagers_by_revision ON pagers (revision)",
     "postgres:CREATE INDEX images_by_revision ON images (revision)",
     "postgres:CREATE INDEX events_by_revision ON events (revision)"},
};

const std::pair<const char*, const char*> tokens[] = {
    {"{id}", "INTEGER PRIMARY KEY"},
    {"{blob}", "BLOB"},
    {"{ref}", "INTEGER"},
    {"{newId}", "lower(hex(randomblob(16)))"},
};

const std::pair<const char*, const char*> serverTokens[] = {
    {"{id}", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
    {"{blob}", "BYTEA"},
    {"{ref}", "BIGINT"},
    {"{newId}", "replace(gen_random_uuid()::text, '-', '')"},
};

} // namespace

QStringList step(int step, Engine engine) {
    QStringList statements;
    if (step < 1 || step > static_cast<int>(steps.size())) {
        return statements;
    }
    const QString own = engine == Engine::sqlite ? QStringLiteral("sqlite:") : QStringLiteral("postgres:");
    for (const char* text : steps[static_cast<size_t>(step - 1)]) {
        QString statement = QString::fromUtf8(text);
        if (statement.startsWith(QLatin1String("sqlite:")) ||
            statement.startsWith(QLatin1String("postgres:"))) {
            if (!statement.startsWith(own)) {
                continue;
            }
            statement = statement.mid(own.size());
        }
        for (const auto& [token, value] : engine == Engine::sqlite ? tokens : serverTokens) {
            statement.replace(QLatin1String(token), QLatin1String(value));
        }
        statements << statement;
    }
    return statements;
}

} // namespace schema
