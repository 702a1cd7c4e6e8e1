#include "store/team_bring.h"

#include "store/team_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace teamSync {
namespace {

using namespace rows;

// What the others changed since the last sync: each table's rows of a revision after the last one
// brought from this server, in order, a batch per local transaction (which also notes the
// revision reached, so a sync cut off goes on where it stopped). A row that waits to be sent here
// keeps its local values; the next send takes them to the server. Gives the rows that were new
// here or changed.
// A row larger than this (its text form) is no row this program wrote: it is left on the server,
// so what a batch holds in memory stays bounded (an image is some 25 kB so).
constexpr int largestRowBytes = 256 * 1024;

struct Bringing {
    const char* table;
    const char* select; // the server's rows; last column the revision; ":after", ":limit", {fits}
    const char* apply;  // the local statement, with :v0, :v1, ... for the selected columns
    int batch;
};

const Bringing broughtSites{
    "sites",
    "SELECT id, name, address, contact, notes, created, technician, customer, revision FROM sites"
    " WHERE revision > :after AND {fits} ORDER BY revision LIMIT :limit",
    nullptr, // applySite
    batchRows,
};

const Bringing broughtDevices{
    "devices",
    "SELECT serial, kind, firmware, name, location, site, revision FROM devices"
    " WHERE revision > :after AND {fits} ORDER BY revision LIMIT :limit",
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
    " WHERE revision > :after AND {fits} ORDER BY revision LIMIT :limit",
    "INSERT INTO journal (uuid, serial, time, action, changes, verified, site, technician, pending)"
    " VALUES (:v0, :v1, :v2, :v3, :v4, :v5, (SELECT id FROM sites WHERE shared_id = :v6), :v7, 0)"
    " ON CONFLICT (uuid) DO NOTHING",
    batchRows,
};

const Bringing broughtPagers{
    "pagers",
    "SELECT serial, name, last_read, revision FROM pagers WHERE revision > :after AND {fits} ORDER BY "
    "revision"
    " LIMIT :limit",
    "INSERT INTO pagers (serial, name, last_read, pending) VALUES (:v0, :v1, :v2, 0)"
    " ON CONFLICT (serial) DO UPDATE SET name = excluded.name, last_read = excluded.last_read"
    " WHERE pagers.pending = 0 AND excluded.last_read >= pagers.last_read AND (pagers.name IS NOT"
    " excluded.name OR pagers.last_read IS NOT excluded.last_read)",
    batchRows,
};

const Bringing broughtImages{
    "images",
    "SELECT serial, kind, taken, crc, origin, data, revision FROM images WHERE revision > :after AND {fits}"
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
    " line, revision FROM events WHERE revision > :after AND {fits} ORDER BY revision LIMIT :limit",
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
    return state(local, key).toLongLong();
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
        bindSite(insert, row, 1);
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
        select.prepare(QString::fromLatin1(kind.select)
                           .replace(QLatin1String("{fits}"), QStringLiteral("octet_length(%1::text) <= %2")
                                                                 .arg(QLatin1String(kind.table))
                                                                 .arg(largestRowBytes)));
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
        noteState(local, key, QString::number(after));
        transaction.commit();
        stopIfEnding();
        if (static_cast<int>(rows.size()) < kind.batch) {
            return changed;
        }
    }
}

} // namespace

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

} // namespace teamSync
