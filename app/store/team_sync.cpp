/*
 * Holds the entry points that tie the sending and bringing halves together: sync checks for a
 * stop, opens the local database so it is brought to its schema, connects and migrates the server,
 * marks everything waiting for a server not sent to before, then sends and brings. waiting counts
 * marked rows per table, Counts::listed words a count for messages, and the stop flag and test
 * hook are reached through team_rows.
 */
#include "store/team_sync.h"

#include "store/team_bring.h"
#include "store/team_rows.h"
#include "store/team_send.h"

#include <QStringList>

namespace teamSync {
namespace {

using namespace rows;

int countWaiting(Connection& local, const char* table) {
    QSqlQuery query(local.database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE pending <> 0").arg(QLatin1String(table)));
    runLocal(query, "counting what waits");
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

QString Counts::listed() const {
    const std::pair<int, const char*> parts[] = {
        {sites, "site"},   {devices, "device"}, {journal, "journal entry"},
        {events, "event"}, {images, "image"},   {pagers, "pager name"},
    };
    QStringList texts;
    for (const auto& [count, name] : parts) {
        if (count > 0) {
            QString noun = QString::fromLatin1(name);
            if (count != 1) {
                // Nouns ending in "entry" become "entries"; others take "s", e.g. "2 pager names".
                noun = noun.endsWith(QLatin1String("entry")) ? noun.chopped(1) + "ies" : noun + "s";
            }
            texts << QStringLiteral("%1 %2").arg(count).arg(noun);
        }
    }
    // When every count is 0 or less the text is "nothing".
    return texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(", "));
}

int check(const teamDatabase::Address& server) {
    Server connection(server);
    return connection.migrate();
}

void stopAll() {
    requestStop();
}

Report sync(const teamDatabase::Address& address, const QString& localPath) {
    stopIfEnding();                        // none starts once the program ends
    { const Connection local(localPath); } // this computer's database first: brought to its schema
    Server server(address);
    server.migrate();
    sendAllToANewServer(localPath, server.id());
    Report report;
    // Sending comes before bringing; an exception from send means nothing is brought.
    report.sent = send(server, localPath);
    report.received = bringAll(server, localPath);
    return report;
}

Counts waiting(const QString& localPath) {
    Connection local(localPath);
    Counts counts;
    counts.sites = countWaiting(local, "sites");
    counts.devices = countWaiting(local, "devices");
    counts.journal = countWaiting(local, "journal");
    counts.events = countWaiting(local, "events");
    counts.images = countWaiting(local, "images");
    counts.pagers = countWaiting(local, "pagers");
    return counts;
}

namespace testHooks {
// Empty until a test sets it; afterBatch runs it after each batch sent.
std::function<void()>& betweenBatches() {
    static std::function<void()> hook;
    return hook;
}

void allowSyncsAgain() {
    requestStop(false);
}
} // namespace testHooks

} // namespace teamSync
