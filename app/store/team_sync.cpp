#include "store/team_sync.h"

#include "store/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace teamSync {
namespace {

using historyStore::Connection;
using historyStore::Transaction;

// Rows per server transaction; images are larger.
constexpr int batchRows = 500;
constexpr int batchImages = 50;

QVariant nullable(const QVariant& value, QMetaType::Type type) {
    return value.isNull() ? QVariant(QMetaType(type)) : value;
}

void runLocal(QSqlQuery& query, const QString& what) {
    historyStore::run(query, what);
}

// A local query over the rows that wait, prepared and run.
QSqlQuery waitingRows(Connection& local, const QString& select) {
    QSqlQuery query(local.database());
    query.setForwardOnly(true);
    query.prepare(select);
    runLocal(query, "reading what waits to be sent");
    return query;
}

void afterBatch() {
    if (testHooks::betweenBatches()) {
        testHooks::betweenBatches()();
    }
}

// ---- sending ----------------------------------------------------------------------------------

// Sites first: the devices and journal entries sent after them name their server id. A site
// never sent is merged with the server's site of its name (what it leaves empty keeps the
// server's); one sent before replaces its details there, a rename included.
int sendSites(Server& server, const QString& localPath) {
    struct Row {
        qint64 id;
        QVariantList values; // name, address, contact, notes, created, technician, customer
        QVariant sharedId;
        int pending;
    };
    std::vector<Row> rows;
    {
        Connection local(localPath);
        QSqlQuery query = waitingRows(local, "SELECT id, name, address, contact, notes, created, technician,"
                                             " customer, shared_id, pending FROM sites WHERE pending <> 0");
        while (query.next()) {
            Row row{query.value(0).toLongLong(), {}, query.value(8), query.value(9).toInt()};
            for (int column = 1; column <= 7; ++column) {
                row.values << query.value(column);
            }
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return 0;
    }
    std::vector<qint64> serverIds(rows.size(), 0);
    server.write([&] {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            qint64 id = 0;
            if (!row.sharedId.isNull()) {
                // Renamed to the name of another site there: the two are one from now on.
                QSqlQuery taken(server.database());
                taken.prepare("SELECT id FROM sites WHERE name = :name AND id <> :id");
                taken.bindValue(":name", row.values[0]);
                taken.bindValue(":id", row.sharedId);
                server.run(taken, "looking up a site");
                if (!taken.next()) {
                    QSqlQuery update(server.database());
                    update.prepare("UPDATE sites SET name = :name, address = :address, contact = :contact,"
                                   " notes = :notes, technician = :technician, customer = :customer,"
                                   " revision = nextval('revisions') WHERE id = :id RETURNING id");
                    update.bindValue(":name", row.values[0]);
                    update.bindValue(":address", row.values[1]);
                    update.bindValue(":contact", row.values[2]);
                    update.bindValue(":notes", row.values[3]);
                    update.bindValue(":technician", row.values[5]);
                    update.bindValue(":customer", row.values[6]);
                    update.bindValue(":id", row.sharedId);
                    server.run(update, "changing a site");
                    id = update.next() ? update.value(0).toLongLong() : 0;
                }
            }
            if (id == 0) {
                QSqlQuery merge(server.database());
                merge.prepare(
                    "INSERT INTO sites (name, address, contact, notes, created, technician, customer, "
                    "pending,"
                    " revision) VALUES (:name, :address, :contact, :notes, :created, :technician, :customer, "
                    "0,"
                    " nextval('revisions')) ON CONFLICT (name) DO UPDATE SET"
                    " address = CASE WHEN excluded.address = '' THEN sites.address ELSE excluded.address END,"
                    " contact = CASE WHEN excluded.contact = '' THEN sites.contact ELSE excluded.contact END,"
                    " notes = CASE WHEN excluded.notes = '' THEN sites.notes ELSE excluded.notes END,"
                    " technician = CASE WHEN excluded.technician = '' THEN sites.technician"
                    " ELSE excluded.technician END,"
                    " customer = CASE WHEN excluded.customer = '' THEN sites.customer ELSE excluded.customer "
                    "END,"
                    " revision = excluded.revision RETURNING id");
                const char* names[] = {":name",    ":address",    ":contact", ":notes",
                                       ":created", ":technician", ":customer"};
                for (int column = 0; column < 7; ++column) {
                    merge.bindValue(names[column], row.values[column]);
                }
                server.run(merge, "adding a site");
                id = merge.next() ? merge.value(0).toLongLong() : 0;
            }
            serverIds[i] = id;
        }
    });
    Connection local(localPath);
    Transaction transaction(local);
    for (size_t i = 0; i < rows.size(); ++i) {
        QSqlQuery mark(local.database());
        mark.prepare("UPDATE sites SET shared_id = :shared, pending = CASE WHEN pending = :read THEN 0"
                     " ELSE pending END WHERE id = :id");
        mark.bindValue(":shared", serverIds[i]);
        mark.bindValue(":read", rows[i].pending);
        mark.bindValue(":id", rows[i].id);
        runLocal(mark, "marking a site sent");
    }
    transaction.commit();
    afterBatch();
    return static_cast<int>(rows.size());
}

// A device's facts merge (a value left empty keeps the server's); its location and its site are
// sent only when they were changed here, so a read elsewhere never undoes an attach.
int sendDevices(Server& server, const QString& localPath) {
    struct Row {
        QVariantList values; // serial, kind, firmware, name, location
        QVariant site;       // the server's id; null: none
        bool siteKnown;      // at no site, or at one the server knows
        int pending;
    };
    std::vector<Row> rows;
    {
        Connection local(localPath);
        QSqlQuery query =
            waitingRows(local, "SELECT d.serial, d.kind, d.firmware, d.name, d.location, s.shared_id,"
                               " d.site IS NULL OR s.shared_id IS NOT NULL, d.pending FROM devices d"
                               " LEFT JOIN sites s ON s.id = d.site WHERE d.pending <> 0");
        while (query.next()) {
            rows.push_back({{query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)},
                            query.value(5),
                            query.value(6).toInt() != 0,
                            query.value(7).toInt()});
        }
    }
    int sent = 0;
    for (size_t first = 0; first < rows.size(); first += batchRows) {
        const size_t end = std::min(rows.size(), first + batchRows);
        server.write([&] {
            QSqlQuery upsert(server.database());
            upsert.prepare(
                "INSERT INTO devices (serial, kind, firmware, name, location, site, pending, revision)"
                " VALUES (:serial, :kind, :firmware, :name, :location, :site, 0, nextval('revisions'))"
                " ON CONFLICT (serial) DO UPDATE SET"
                " kind = CASE WHEN excluded.kind = '' THEN devices.kind ELSE excluded.kind END,"
                " firmware = CASE WHEN excluded.firmware = '' THEN devices.firmware ELSE excluded.firmware "
                "END,"
                " name = CASE WHEN excluded.name = '' THEN devices.name ELSE excluded.name END,"
                " location = CASE WHEN :withLocation = 1 THEN excluded.location ELSE devices.location END,"
                " site = CASE WHEN :withSite = 1 THEN excluded.site ELSE devices.site END,"
                " revision = excluded.revision");
            for (size_t i = first; i < end; ++i) {
                const Row& row = rows[i];
                const char* names[] = {":serial", ":kind", ":firmware", ":name", ":location"};
                for (int column = 0; column < 5; ++column) {
                    upsert.bindValue(names[column], row.values[column]);
                }
                upsert.bindValue(":site",
                                 nullable(row.siteKnown ? row.site : QVariant(), QMetaType::LongLong));
                upsert.bindValue(":withLocation", (row.pending & historyStore::changedLocation) != 0 ? 1 : 0);
                upsert.bindValue(":withSite",
                                 (row.pending & historyStore::changedSite) != 0 && row.siteKnown ? 1 : 0);
                server.run(upsert, "sending a device");
            }
        });
        Connection local(localPath);
        Transaction transaction(local);
        for (size_t i = first; i < end; ++i) {
            // A site the server does not know yet (its own send failed) waits for the next sync.
            const int left = rows[i].siteKnown ? 0 : (rows[i].pending & historyStore::changedSite);
            QSqlQuery mark(local.database());
            mark.prepare("UPDATE devices SET pending = CASE WHEN pending = :read THEN :left ELSE pending END"
                         " WHERE serial = :serial");
            mark.bindValue(":read", rows[i].pending);
            mark.bindValue(":left", left);
            mark.bindValue(":serial", rows[i].values[0]);
            runLocal(mark, "marking a device sent");
        }
        transaction.commit();
        sent += static_cast<int>(end - first);
        afterBatch();
    }
    return sent;
}

// Rows that never change once written (journal entries, events, images): sent in batches of
// their row numbers, kept once on the server by their key.
struct AppendOnly {
    const char* table;
    const char* select; // first column the local row number; then the columns of `insert` in order
    const char* insert; // with :v1, :v2, ... for the selected columns after the row number
    int batch;
    QList<QMetaType::Type> types; // the type of each selected column for a null
};

int sendAppendOnly(Server& server, const QString& localPath, const AppendOnly& kind) {
    int sent = 0;
    for (;;) {
        std::vector<QVariantList> rows;
        {
            Connection local(localPath);
            QSqlQuery query = waitingRows(local, QString::fromLatin1(kind.select) +
                                                     QStringLiteral(" ORDER BY 1 LIMIT %1").arg(kind.batch));
            while (query.next()) {
                QVariantList row;
                for (int column = 0; column <= kind.types.size(); ++column) {
                    row << query.value(column);
                }
                rows.push_back(row);
            }
        }
        if (rows.empty()) {
            return sent;
        }
        server.write([&] {
            QSqlQuery insert(server.database());
            insert.prepare(QString::fromLatin1(kind.insert));
            for (const QVariantList& row : rows) {
                for (int column = 1; column < row.size(); ++column) {
                    insert.bindValue(QStringLiteral(":v%1").arg(column),
                                     nullable(row[column], kind.types[column - 1]));
                }
                server.run(insert, QStringLiteral("sending %1").arg(QLatin1String(kind.table)));
            }
        });
        Connection local(localPath);
        Transaction transaction(local);
        QStringList ids;
        for (const QVariantList& row : rows) {
            ids << QString::number(row[0].toLongLong());
        }
        QSqlQuery mark(local.database());
        mark.prepare(QStringLiteral("UPDATE %1 SET pending = 0 WHERE id IN (%2)")
                         .arg(QLatin1String(kind.table), ids.join(',')));
        runLocal(mark, "marking what was sent");
        transaction.commit();
        sent += static_cast<int>(rows.size());
        afterBatch();
    }
}

const AppendOnly journalRows{
    "journal",
    "SELECT j.id, j.uuid, j.serial, j.time, j.action, j.changes, j.verified, s.shared_id, j.technician"
    " FROM journal j LEFT JOIN sites s ON s.id = j.site"
    " WHERE j.pending <> 0 AND (j.site IS NULL OR s.shared_id IS NOT NULL)",
    "INSERT INTO journal (uuid, serial, time, action, changes, verified, site, technician, pending, revision)"
    " VALUES (:v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8, 0, nextval('revisions')) ON CONFLICT (uuid) DO NOTHING",
    batchRows,
    {QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::QString,
     QMetaType::Int, QMetaType::LongLong, QMetaType::QString},
};

const AppendOnly eventRows{
    "events",
    "SELECT id, serial, identity, raw, position, occurred, transmitter, name, code, alarm, low_battery,"
    " first_read, line FROM events WHERE pending <> 0",
    "INSERT INTO events (serial, identity, raw, position, occurred, transmitter, name, code, alarm, "
    "low_battery,"
    " first_read, line, pending, revision) VALUES (:v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8, :v9, :v10, :v11,"
    " :v12, 0, nextval('revisions')) ON CONFLICT (serial, identity) DO NOTHING",
    batchRows,
    {QMetaType::QString, QMetaType::QByteArray, QMetaType::QByteArray, QMetaType::Int, QMetaType::QString,
     QMetaType::Int, QMetaType::QString, QMetaType::Int, QMetaType::Int, QMetaType::Int, QMetaType::QString,
     QMetaType::QString},
};

const AppendOnly imageRows{
    "images",
    "SELECT id, serial, kind, taken, crc, origin, data FROM images WHERE pending <> 0",
    "INSERT INTO images (serial, kind, taken, crc, origin, data, pending, revision) VALUES (:v1, :v2, :v3, "
    ":v4,"
    " :v5, :v6, 0, nextval('revisions')) ON CONFLICT (serial, taken, crc) DO NOTHING",
    batchImages,
    {QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::LongLong, QMetaType::QString,
     QMetaType::QByteArray},
};

// A pager's name: the newest read's wins.
int sendPagers(Server& server, const QString& localPath) {
    std::vector<QVariantList> rows;
    {
        Connection local(localPath);
        QSqlQuery query =
            waitingRows(local, "SELECT serial, name, last_read, pending FROM pagers WHERE pending <> 0");
        while (query.next()) {
            rows.push_back({query.value(0), query.value(1), query.value(2), query.value(3)});
        }
    }
    if (rows.empty()) {
        return 0;
    }
    server.write([&] {
        QSqlQuery upsert(server.database());
        upsert.prepare(
            "INSERT INTO pagers (serial, name, last_read, pending, revision) VALUES (:serial, :name,"
            " :read, 0, nextval('revisions')) ON CONFLICT (serial) DO UPDATE SET name = excluded.name,"
            " last_read = excluded.last_read, revision = excluded.revision"
            " WHERE excluded.last_read >= pagers.last_read");
        for (const QVariantList& row : rows) {
            upsert.bindValue(":serial", row[0]);
            upsert.bindValue(":name", row[1]);
            upsert.bindValue(":read", row[2]);
            server.run(upsert, "sending a pager's name");
        }
    });
    Connection local(localPath);
    Transaction transaction(local);
    for (const QVariantList& row : rows) {
        QSqlQuery mark(local.database());
        mark.prepare("UPDATE pagers SET pending = 0 WHERE serial = :serial AND pending = :read");
        mark.bindValue(":serial", row[0]);
        mark.bindValue(":read", row[3]);
        runLocal(mark, "marking a pager sent");
    }
    transaction.commit();
    afterBatch();
    return static_cast<int>(rows.size());
}

Counts send(Server& server, const QString& localPath) {
    Counts sent;
    sent.sites = sendSites(server, localPath);
    sent.devices = sendDevices(server, localPath);
    sent.journal = sendAppendOnly(server, localPath, journalRows);
    sent.pagers = sendPagers(server, localPath);
    sent.images = sendAppendOnly(server, localPath, imageRows);
    sent.events = sendAppendOnly(server, localPath, eventRows);
    return sent;
}

// ---- bringing ---------------------------------------------------------------------------------

// What the others changed since the last sync: each table's rows of a revision after the last one
// brought from this server, in order, a batch per local transaction (which also notes the
// revision reached, so a sync cut off goes on where it stopped). A row that waits to be sent here
// keeps its local values; the next send takes them to the server. Gives the rows that were new
// here or changed.
struct Bringing {
    const char* table;
    const char* select; // the server's rows; last column the revision; ":after" and ":limit"
    const char* apply;  // the local statement, with :v0, :v1, ... for the selected columns
    int batch;
};

const Bringing broughtSites{
    "sites",
    "SELECT id, name, address, contact, notes, created, technician, customer, revision FROM sites"
    " WHERE revision > :after ORDER BY revision LIMIT :limit",
    nullptr, // applySite
    batchRows,
};

const Bringing broughtDevices{
    "devices",
    "SELECT serial, kind, firmware, name, location, site, revision FROM devices"
    " WHERE revision > :after ORDER BY revision LIMIT :limit",
    "INSERT INTO devices (serial, kind, firmware, name, location, site, pending)"
    " VALUES (:v0, :v1, :v2, :v3, :v4, (SELECT id FROM sites WHERE shared_id = :v5), 0)"
    " ON CONFLICT (serial) DO UPDATE SET kind = excluded.kind, firmware = excluded.firmware,"
    " name = excluded.name, location = excluded.location, site = excluded.site"
    " WHERE devices.pending = 0 AND (devices.kind IS NOT excluded.kind OR devices.firmware IS NOT"
    " excluded.firmware OR devices.name IS NOT excluded.name OR devices.location IS NOT excluded.location"
    " OR devices.site IS NOT excluded.site)",
    batchRows,
};

const Bringing broughtJournal{
    "journal",
    "SELECT uuid, serial, time, action, changes, verified, site, technician, revision FROM journal"
    " WHERE revision > :after ORDER BY revision LIMIT :limit",
    "INSERT INTO journal (uuid, serial, time, action, changes, verified, site, technician, pending)"
    " VALUES (:v0, :v1, :v2, :v3, :v4, :v5, (SELECT id FROM sites WHERE shared_id = :v6), :v7, 0)"
    " ON CONFLICT (uuid) DO NOTHING",
    batchRows,
};

const Bringing broughtPagers{
    "pagers",
    "SELECT serial, name, last_read, revision FROM pagers WHERE revision > :after ORDER BY revision"
    " LIMIT :limit",
    "INSERT INTO pagers (serial, name, last_read, pending) VALUES (:v0, :v1, :v2, 0)"
    " ON CONFLICT (serial) DO UPDATE SET name = excluded.name, last_read = excluded.last_read"
    " WHERE pagers.pending = 0 AND excluded.last_read >= pagers.last_read AND (pagers.name IS NOT"
    " excluded.name OR pagers.last_read IS NOT excluded.last_read)",
    batchRows,
};

const Bringing broughtImages{
    "images",
    "SELECT serial, kind, taken, crc, origin, data, revision FROM images WHERE revision > :after"
    " ORDER BY revision LIMIT :limit",
    "INSERT INTO images (serial, kind, taken, crc, origin, data, pending) VALUES (:v0, :v1, :v2, :v3, :v4, "
    ":v5, 0)"
    " ON CONFLICT (serial, taken, crc) DO NOTHING",
    batchImages,
};

const Bringing broughtEvents{
    "events",
    "SELECT serial, identity, raw, position, occurred, transmitter, name, code, alarm, low_battery, "
    "first_read,"
    " line, revision FROM events WHERE revision > :after ORDER BY revision LIMIT :limit",
    "INSERT INTO events (serial, identity, raw, position, occurred, transmitter, name, code, alarm, "
    "low_battery,"
    " first_read, line, pending) VALUES (:v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8, :v9, :v10, :v11, 0)"
    " ON CONFLICT (serial, identity) DO NOTHING",
    batchRows,
};

QString stateKey(const QString& serverId, const char* table) {
    return QStringLiteral("brought:%1:%2").arg(serverId, QLatin1String(table));
}

qint64 lastBrought(const QString& localPath, const QString& key) {
    Connection local(localPath);
    QSqlQuery query(local.database());
    query.prepare("SELECT value FROM team_state WHERE key = :key");
    query.bindValue(":key", key);
    runLocal(query, "reading what was brought");
    return query.next() ? query.value(0).toLongLong() : 0;
}

void noteBrought(Connection& local, const QString& key, qint64 revision) {
    QSqlQuery note(local.database());
    note.prepare("INSERT INTO team_state (key, value) VALUES (:key, :value)"
                 " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    note.bindValue(":key", key);
    note.bindValue(":value", QString::number(revision));
    runLocal(note, "noting what was brought");
}

// A site of the server: the local one it was sent from or brought to before (its id there), else
// the local one of its name (made here apart: now one), else a new one. A site changed here
// keeps its details until they are sent.
bool applySite(Connection& local, const QVariantList& row) {
    const QVariant serverId = row[0];
    QSqlQuery find(local.database());
    find.prepare("SELECT id, pending, name FROM sites WHERE shared_id = :shared"
                 " UNION ALL SELECT id, pending, name FROM sites WHERE name = :name AND shared_id IS NULL");
    find.bindValue(":shared", serverId);
    find.bindValue(":name", row[1]);
    runLocal(find, "looking up a site");
    if (!find.next()) {
        QSqlQuery insert(local.database());
        insert.prepare(
            "INSERT INTO sites (name, address, contact, notes, created, technician, customer, shared_id,"
            " pending) VALUES (:name, :address, :contact, :notes, :created, :technician, :customer,"
            " :shared, 0) ON CONFLICT (name) DO NOTHING");
        const char* names[] = {":name",    ":address",    ":contact", ":notes",
                               ":created", ":technician", ":customer"};
        for (int column = 0; column < 7; ++column) {
            insert.bindValue(names[column], row[column + 1]);
        }
        insert.bindValue(":shared", serverId);
        runLocal(insert, "adding a site");
        return insert.numRowsAffected() > 0;
    }
    const qint64 id = find.value(0).toLongLong();
    const bool waiting = find.value(1).toInt() != 0;
    QSqlQuery update(local.database());
    if (waiting) {
        update.prepare("UPDATE sites SET shared_id = :shared WHERE id = :id");
    } else {
        // A rename there to a name another site here has stays unmade here (the two stay apart).
        update.prepare(
            "UPDATE sites SET shared_id = :shared, name = CASE WHEN EXISTS (SELECT 1 FROM sites o WHERE "
            "o.name ="
            " :name AND o.id <> :id) THEN name ELSE :name END, address = :address, contact = :contact,"
            " notes = :notes, technician = :technician, customer = :customer WHERE id = :id AND"
            " (shared_id IS NOT :shared OR name IS NOT :name OR address IS NOT :address OR contact IS NOT "
            ":contact"
            " OR notes IS NOT :notes OR technician IS NOT :technician OR customer IS NOT :customer)");
        update.bindValue(":name", row[1]);
        update.bindValue(":address", row[2]);
        update.bindValue(":contact", row[3]);
        update.bindValue(":notes", row[4]);
        update.bindValue(":technician", row[6]);
        update.bindValue(":customer", row[7]);
    }
    update.bindValue(":shared", serverId);
    update.bindValue(":id", id);
    runLocal(update, "changing a site");
    return !waiting && update.numRowsAffected() > 0;
}

int bring(Server& server, const QString& localPath, const QString& serverId, const Bringing& kind) {
    const QString key = stateKey(serverId, kind.table);
    qint64 after = lastBrought(localPath, key);
    int changed = 0;
    for (;;) {
        std::vector<QVariantList> rows;
        QSqlQuery select(server.database());
        select.setForwardOnly(true);
        select.prepare(QString::fromLatin1(kind.select));
        select.bindValue(":after", after);
        select.bindValue(":limit", kind.batch);
        server.run(select, QStringLiteral("reading %1").arg(QLatin1String(kind.table)));
        const int columns = select.record().count();
        while (select.next()) {
            QVariantList row;
            for (int column = 0; column < columns; ++column) {
                row << select.value(column);
            }
            rows.push_back(row);
        }
        if (rows.empty()) {
            return changed;
        }
        Connection local(localPath);
        Transaction transaction(local);
        QSqlQuery apply(local.database());
        if (kind.apply != nullptr) {
            apply.prepare(QString::fromLatin1(kind.apply));
        }
        for (const QVariantList& row : rows) {
            if (kind.apply == nullptr) {
                changed += applySite(local, row) ? 1 : 0;
                continue;
            }
            for (int column = 0; column + 1 < row.size(); ++column) {
                apply.bindValue(QStringLiteral(":v%1").arg(column), row[column]);
            }
            runLocal(
                apply,
                QStringLiteral("keeping %1 brought from the team database").arg(QLatin1String(kind.table)));
            changed += apply.numRowsAffected() > 0 ? 1 : 0;
        }
        after = rows.back().last().toLongLong();
        noteBrought(local, key, after);
        transaction.commit();
        if (static_cast<int>(rows.size()) < kind.batch) {
            return changed;
        }
    }
}

Counts bringAll(Server& server, const QString& localPath) {
    const QString serverId = server.id();
    Counts received;
    received.sites = bring(server, localPath, serverId, broughtSites);
    received.devices = bring(server, localPath, serverId, broughtDevices);
    received.journal = bring(server, localPath, serverId, broughtJournal);
    received.pagers = bring(server, localPath, serverId, broughtPagers);
    received.images = bring(server, localPath, serverId, broughtImages);
    received.events = bring(server, localPath, serverId, broughtEvents);
    return received;
}

// A server this database has not sent to before (the company's first, or a new one) gets
// everything, as the keys keep each entry once there.
void sendAllToANewServer(const QString& localPath, const QString& serverId) {
    const QString key = QStringLiteral("sentTo");
    Connection local(localPath);
    QSqlQuery known(local.database());
    known.prepare("SELECT value FROM team_state WHERE key = :key");
    known.bindValue(":key", key);
    runLocal(known, "reading which server was sent to");
    if (known.next() && known.value(0).toString() == serverId) {
        return;
    }
    Transaction transaction(local);
    const QStringList marks{
        "UPDATE sites SET pending = 1, shared_id = NULL",
        QStringLiteral("UPDATE devices SET pending = %1")
            .arg(historyStore::changedRow | historyStore::changedLocation | historyStore::changedSite),
        "UPDATE journal SET pending = 1 WHERE pending = 0",
        "UPDATE pagers SET pending = 1 WHERE pending = 0",
        "UPDATE images SET pending = 1 WHERE pending = 0",
        "UPDATE events SET pending = 1 WHERE pending = 0",
    };
    for (const QString& statement : marks) {
        local.exec(statement);
    }
    noteBrought(local, key, 0);
    QSqlQuery note(local.database());
    note.prepare("UPDATE team_state SET value = :value WHERE key = :key");
    note.bindValue(":key", key);
    note.bindValue(":value", serverId);
    runLocal(note, "noting which server is sent to");
    transaction.commit();
}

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
                noun = noun.endsWith(QLatin1String("entry")) ? noun.chopped(1) + "ies" : noun + "s";
            }
            texts << QStringLiteral("%1 %2").arg(count).arg(noun);
        }
    }
    return texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(", "));
}

int check(const teamDatabase::Address& server) {
    Server connection(server);
    return connection.migrate();
}

Report sync(const teamDatabase::Address& address, const QString& localPath) {
    { const Connection local(localPath); } // this computer's database first: brought to its schema
    Server server(address);
    server.migrate();
    sendAllToANewServer(localPath, server.id());
    Report report;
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
std::function<void()>& betweenBatches() {
    static std::function<void()> hook;
    return hook;
}
} // namespace testHooks

} // namespace teamSync
