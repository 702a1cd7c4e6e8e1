/*
 * Sends the rows waiting in this computer's database to the team server, one kind at a time in a
 * fixed order: sites, devices, journal entries, pager names, images, events. Each sender reads the
 * waiting rows through a local connection that it closes first, writes them inside Server::write,
 * then reopens the local database and clears their pending marks in one local transaction, calling
 * afterBatch after each batch so a stop request or test hook acts between batches. Sites, devices
 * and pagers clear a mark only where pending still equals the value read with the row, so an edit
 * made here during the send keeps its row waiting. sendAllToANewServer marks everything waiting
 * again when the server's id differs from the one noted in team_state.
 */
#include "store/team_send.h"

#include "store/team_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace teamSync {
namespace {

using namespace rows;

// Sites first: the devices and journal entries sent after them name their server id. A site
// never sent is merged with the server's site of its name (what it leaves empty keeps the
// server's); one sent before replaces its details there, a rename included.
int sendSites(Server& server, const QString& localPath) {
    // pending holds the mark as read, compared again when marking the row sent; sharedId is null
    // for a site never sent to this server (sendAllToANewServer clears it).
    struct Row {
        qint64 id;
        QVariantList values; // name, address, contact, notes, created, technician, customer
        QVariant sharedId;
        int pending;
    };
    std::vector<Row> rows;
    {
        // The enclosing block closes this local connection before the server transaction begins,
        // so none stays open while the server is written.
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
    // Nothing waits: no server transaction, no afterBatch call, and 0 sites counted.
    if (rows.empty()) {
        return 0;
    }
    // The server id each site ends with, filled inside the server transaction and written back to
    // shared_id afterwards.
    std::vector<qint64> serverIds(rows.size(), 0);
    // Every waiting site goes in this one server transaction; sites are not split by batchRows.
    server.write([&] {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            qint64 id = 0;
            // A site sent before is updated in place by its server id, unless another server site
            // already holds its current name.
            if (!row.sharedId.isNull()) {
                // Renamed to the name of another site there: the two are one from now on.
                QSqlQuery taken(server.database());
                taken.prepare("SELECT id FROM sites WHERE name = :name AND id <> :id");
                taken.bindValue(":name", row.values[0]);
                taken.bindValue(":id", row.sharedId);
                server.run(taken, "looking up a site");
                // The name is free, so the server row is updated; when no row there has sharedId,
                // RETURNING gives nothing and id stays 0, so the merge below runs.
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
            // Reached for a site never sent, one renamed onto another site's name, or one whose
            // server row is gone. Merging by name: a local site with an empty address and a new
            // contact, sent to an existing server site of that name, keeps the server's address
            // and takes the new contact; created is written only when the row is new.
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
                // bindSite binds all seven values from index 0, created included; the update above
                // binds by hand and leaves created unchanged.
                bindSite(merge, row.values, 0);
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
        // The CASE leaves pending as it is when the site changed here since it was read, so that
        // change is sent next time; shared_id is written either way.
        mark.prepare("UPDATE sites SET shared_id = :shared, pending = CASE WHEN pending = :read THEN 0"
                     " ELSE pending END WHERE id = :id");
        mark.bindValue(":shared", serverIds[i]);
        mark.bindValue(":read", rows[i].pending);
        mark.bindValue(":id", rows[i].id);
        runLocal(mark, "marking a site sent");
    }
    transaction.commit();
    // One afterBatch for all the sites, as they went in one server transaction.
    afterBatch();
    return static_cast<int>(rows.size());
}

// A device's facts merge (a value left empty keeps the server's); its location and its site are
// sent only when they were changed here, so a read elsewhere never undoes an attach.
int sendDevices(Server& server, const QString& localPath) {
    struct Row {
        QVariantList values; // serial, kind, firmware, name, location
        QVariant site;       // the server's id; null: none
        // Query column 6: true when the device has no site or its site already has a server id.
        bool siteKnown;      // at no site, or at one the server knows
        int pending;
    };
    std::vector<Row> rows;
    {
        Connection local(localPath);
        // The LEFT JOIN keeps devices without a site; for them s.shared_id is null.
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
    // With 1200 waiting devices the batches are rows 0–500, 500–1000 and 1000–1200, each one
    // server transaction followed by one local marking transaction.
    for (size_t first = 0; first < rows.size(); first += batchRows) {
        const size_t end = std::min(rows.size(), first + batchRows);
        server.write([&] {
            QSqlQuery upsert(server.database());
            // kind, firmware and name keep the server's value when sent empty; location and site
            // change on a conflict only when the flags bound below are 1, while a new device takes
            // both as sent.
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
                // A site the server does not know is sent as null, so a device new to the server
                // arrives without a site.
                upsert.bindValue(":site",
                                 nullable(row.siteKnown ? row.site : QVariant(), QMetaType::LongLong));
                upsert.bindValue(":withLocation", (row.pending & historyStore::changedLocation) != 0 ? 1 : 0);
                // The site is written only when it changed here and the server knows it, so an
                // existing server device keeps its site until its own site has been sent.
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
            // Where pending changed since it was read, the newer mark is kept.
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
    // The select's column count must be one more than the size of types: the row number, then one
    // value per server column.
    const char* select;   // first column the local row number; then the columns of `columns` in order
    const char* columns;  // the server's columns the selected values go to
    const char* conflict; // the key that keeps a row once
    int batch;
    // One entry per selected value after the row number; batchInsert makes one placeholder per
    // entry and nullable takes each null's type from here.
    QList<QMetaType::Type> types; // the type of each selected column for a null
};

// One INSERT of the whole batch: a round trip per batch rather than per row, so the server's
// write lock is held briefly.
QString batchInsert(const AppendOnly& kind, size_t rows) {
    // For two types and three rows this gives "INSERT INTO t (a, b, pending, revision) VALUES (?,
    // ?, 0, nextval('revisions')), (?, ?, 0, nextval('revisions')), (?, ?, 0,
    // nextval('revisions')) ON CONFLICT (k) DO NOTHING": every row arrives with pending 0 and its
    // own revision.
    QStringList marks;
    for (int column = 0; column < kind.types.size(); ++column) {
        marks << QStringLiteral("?");
    }
    const QString row = QStringLiteral("(%1, 0, nextval('revisions'))").arg(marks.join(QStringLiteral(", ")));
    QStringList values;
    for (size_t n = 0; n < rows; ++n) {
        values << row;
    }
    return QStringLiteral("INSERT INTO %1 (%2, pending, revision) VALUES %3 ON CONFLICT (%4) DO NOTHING")
        .arg(QLatin1String(kind.table), QLatin1String(kind.columns), values.join(QStringLiteral(", ")),
             QLatin1String(kind.conflict));
}

// Loops until a select finds nothing; each pass marks its rows sent before the next select, so
// LIMIT picks up the following batch.
int sendAppendOnly(Server& server, const QString& localPath, const AppendOnly& kind) {
    int sent = 0;
    for (;;) {
        std::vector<QVariantList> rows;
        {
            Connection local(localPath);
            // ORDER BY 1 sends rows in order of their local row number.
            QSqlQuery query = waitingRows(local, QString::fromLatin1(kind.select) +
                                                     QStringLiteral(" ORDER BY 1 LIMIT %1").arg(kind.batch));
            while (query.next()) {
                QVariantList row;
                // Column 0 (the row number) plus one column per type.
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
            // Built for this batch's size, as the last batch may hold fewer rows than kind.batch.
            insert.prepare(batchInsert(kind, rows.size()));
            for (const QVariantList& row : rows) {
                // From column 1 on, skipping the local row number; positional binds go row by row,
                // matching the order of the placeholders.
                for (int column = 1; column < row.size(); ++column) {
                    insert.addBindValue(nullable(row[column], kind.types[column - 1]));
                }
            }
            // A row already on the server, such as one sent before but not marked here, is skipped
            // by DO NOTHING without an error.
            server.run(insert, QStringLiteral("sending %1").arg(QLatin1String(kind.table)));
        });
        Connection local(localPath);
        Transaction transaction(local);
        QStringList ids;
        for (const QVariantList& row : rows) {
            ids << QString::number(row[0].toLongLong());
        }
        QSqlQuery mark(local.database());
        // The ids are numbers formatted here; pending goes to 0 without comparing it, as these
        // rows are not changed once written.
        mark.prepare(QStringLiteral("UPDATE %1 SET pending = 0 WHERE id IN (%2)")
                         .arg(QLatin1String(kind.table), ids.join(',')));
        runLocal(mark, "marking what was sent");
        transaction.commit();
        sent += static_cast<int>(rows.size());
        afterBatch();
    }
}

// Entries whose site has no server id yet are not selected, so they wait for a later sync and do
// not keep the loop from ending; the site sent is the server's id.
const AppendOnly journalRows{
    "journal",
    "SELECT j.id, j.uuid, j.serial, j.time, j.action, j.changes, j.verified, s.shared_id, j.technician"
    " FROM journal j LEFT JOIN sites s ON s.id = j.site"
    " WHERE j.pending <> 0 AND (j.site IS NULL OR s.shared_id IS NOT NULL)",
    "uuid, serial, time, action, changes, verified, site, technician",
    "uuid",
    batchRows,
    {QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::QString,
     QMetaType::Int, QMetaType::LongLong, QMetaType::QString},
};

const AppendOnly eventRows{
    "events",
    "SELECT id, serial, identity, raw, position, occurred, transmitter, name, code, alarm, low_battery,"
    " first_read, line FROM events WHERE pending <> 0",
    "serial, identity, raw, position, occurred, transmitter, name, code, alarm, low_battery, first_read, "
    "line",
    "serial, identity",
    batchRows,
    {QMetaType::QString, QMetaType::QByteArray, QMetaType::QByteArray, QMetaType::Int, QMetaType::QString,
     QMetaType::Int, QMetaType::QString, QMetaType::Int, QMetaType::Int, QMetaType::Int, QMetaType::QString,
     QMetaType::QString},
};

// batchImages keeps each image insert to 50 rows.
const AppendOnly imageRows{
    "images",
    "SELECT id, serial, kind, taken, crc, origin, data FROM images WHERE pending <> 0",
    "serial, kind, taken, crc, origin, data",
    "serial, taken, crc",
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
        // On a conflict the server's name and last_read change only when this read is at least as
        // recent as the server's; an older read leaves the server row as it is, and it is still
        // marked sent here.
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
        // A pager whose pending changed during the send keeps its mark and is sent next time.
        mark.prepare("UPDATE pagers SET pending = 0 WHERE serial = :serial AND pending = :read");
        mark.bindValue(":serial", row[0]);
        mark.bindValue(":read", row[3]);
        runLocal(mark, "marking a pager sent");
    }
    transaction.commit();
    afterBatch();
    return static_cast<int>(rows.size());
}

} // namespace

// Sites go first so that devices and journal entries sent after them find their site's server id;
// each count is the number of rows sent of that kind.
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

// Does nothing when the server id matches the one noted in team_state; otherwise all marking and
// the new note go in one local transaction.
void sendAllToANewServer(const QString& localPath, const QString& serverId) {
    const QString key = QStringLiteral("sentTo");
    Connection local(localPath);
    if (state(local, key) == serverId) {
        return;
    }
    Transaction transaction(local);
    // Sites lose their shared_id so each is merged by name again; devices get all three change
    // bits so location and site are sent too; the other kinds are marked only where nothing
    // waited, keeping any mark already there.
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
    noteState(local, key, serverId);
    transaction.commit();
}

} // namespace teamSync
