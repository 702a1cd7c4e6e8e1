#include "store/site_book.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>
#include <array>

namespace siteBook {
namespace {

using historyStore::Connection;
using historyStore::run;
using historyStore::text;
using historyStore::Transaction;

const std::array<std::pair<Action, const char*>, 5> actionKeys{{
    {Action::read, "read"},
    {Action::write, "write"},
    {Action::backup, "backup"},
    {Action::firmware, "firmware"},
    {Action::restore, "restore"},
}};

// The site's row number; SiteError when there is none of that name.
qint64 siteId(Connection& connection, const QString& name) {
    QSqlQuery query(connection.database());
    query.prepare("SELECT id FROM sites WHERE name = :name");
    query.bindValue(":name", text(name.trimmed()));
    run(query, "looking up a site");
    if (!query.next()) {
        throw SiteError("there is no site named \"" + name.trimmed() + "\"");
    }
    return query.value(0).toLongLong();
}

// Columns: serial, kind, firmware, name, location, site name, last read, last write.
const char* const deviceColumns =
    "SELECT d.serial, d.kind, d.firmware, d.name, d.location, COALESCE(s.name, ''),"
    " COALESCE((SELECT MAX(time) FROM journal j WHERE j.serial = d.serial AND j.action = 'read'), ''),"
    " COALESCE((SELECT MAX(time) FROM journal j WHERE j.serial = d.serial AND j.action IN ('write', 'restore')), '')"
    " FROM devices d LEFT JOIN sites s ON s.id = d.site";

Device deviceAt(const QSqlQuery& query) {
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
            query.value(6).toString(), query.value(7).toString()};
}

// Columns: id, time, serial, action, changes, verified.
std::vector<JournalEntry> entries(QSqlQuery& query) {
    std::vector<JournalEntry> found;
    while (query.next()) {
        JournalEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.time = query.value(1).toString();
        entry.serial = query.value(2).toString();
        entry.action = actionFromKey(query.value(3).toString()).value_or(Action::read);
        for (const QJsonValue& change : QJsonDocument::fromJson(query.value(4).toByteArray()).array()) {
            entry.changes << change.toString();
        }
        if (!query.value(5).isNull()) {
            entry.verified = query.value(5).toInt() != 0;
        }
        found.push_back(std::move(entry));
    }
    return found;
}

} // namespace

QString actionKey(Action action) {
    for (const auto& [value, key] : actionKeys) {
        if (value == action) {
            return QString::fromLatin1(key);
        }
    }
    return {};
}

std::optional<Action> actionFromKey(const QString& key) {
    for (const auto& [value, name] : actionKeys) {
        if (key == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

void addSite(const Site& site, const QString& path) {
    const QString name = site.name.trimmed();
    if (name.isEmpty()) {
        throw SiteError("a site needs a name");
    }
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    query.prepare("INSERT OR IGNORE INTO sites (name, address, contact, notes, created)"
                  " VALUES (:name, :address, :contact, :notes, :created)");
    query.bindValue(":name", name);
    query.bindValue(":address", text(site.address));
    query.bindValue(":contact", text(site.contact));
    query.bindValue(":notes", text(site.notes));
    query.bindValue(":created", historyStore::now());
    run(query, "adding a site");
    if (query.numRowsAffected() <= 0) {
        throw SiteError("there is a site named \"" + name + "\" already");
    }
    transaction.commit();
}

std::vector<Site> sites(const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.prepare("SELECT name, address, contact, notes FROM sites ORDER BY name");
    run(query, "listing the sites");
    std::vector<Site> found;
    while (query.next()) {
        found.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
    }
    return found;
}

std::optional<Site> findSite(const QString& name, const QString& path) {
    for (Site& site : sites(path)) {
        if (site.name == name.trimmed()) {
            return std::move(site);
        }
    }
    return std::nullopt;
}

ReportParties reportParties(const QString& siteName, const QString& path) {
    Connection connection(path);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.prepare("SELECT technician, customer FROM sites WHERE id = :site");
    query.bindValue(":site", site);
    run(query, "reading a site's report parties");
    if (!query.next()) {
        return {};
    }
    return {query.value(0).toString(), query.value(1).toString()};
}

void rememberReportParties(const QString& siteName, const ReportParties& parties, const QString& path) {
    Connection connection(path);
    Transaction transaction(connection);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.prepare("UPDATE sites SET technician = :technician, customer = :customer WHERE id = :site");
    query.bindValue(":technician", text(parties.technician.trimmed()));
    query.bindValue(":customer", text(parties.customer.trimmed()));
    query.bindValue(":site", site);
    run(query, "remembering a site's report parties");
    transaction.commit();
}

void attach(const QString& siteName, const QString& serial, const QString& path) {
    const QString trimmed = serial.trimmed();
    if (trimmed.isEmpty()) {
        throw SiteError("a device needs a serial number");
    }
    Connection connection(path);
    Transaction transaction(connection);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.prepare("INSERT INTO devices (serial, site) VALUES (:serial, :site)"
                  " ON CONFLICT (serial) DO UPDATE SET site = excluded.site");
    query.bindValue(":serial", trimmed);
    query.bindValue(":site", site);
    run(query, "attaching a device");
    transaction.commit();
}

void setLocation(const QString& serial, const QString& location, const QString& path) {
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    query.prepare("UPDATE devices SET location = :location WHERE serial = :serial");
    query.bindValue(":location", text(location.trimmed()));
    query.bindValue(":serial", text(serial.trimmed()));
    run(query, "noting a device's location");
    if (query.numRowsAffected() <= 0) {
        throw SiteError("there is no device with the serial number \"" + serial.trimmed() + "\"");
    }
    transaction.commit();
}

std::vector<Device> devicesAt(const QString& siteName, const QString& path) {
    Connection connection(path);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.prepare(QString::fromLatin1(deviceColumns) + " WHERE d.site = :site ORDER BY d.serial");
    query.bindValue(":site", site);
    run(query, "listing a site's devices");
    std::vector<Device> found;
    while (query.next()) {
        found.push_back(deviceAt(query));
    }
    return found;
}

std::optional<Device> findDevice(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.prepare(QString::fromLatin1(deviceColumns) + " WHERE d.serial = :serial");
    query.bindValue(":serial", text(serial.trimmed()));
    run(query, "looking up a device");
    if (!query.next()) {
        return std::nullopt;
    }
    return deviceAt(query);
}

void record(const DeviceFacts& device, Action action, const QStringList& changes, std::optional<bool> verified,
            const QString& path) {
    const QString serial = device.serial.trimmed();
    Connection connection(path);
    Transaction transaction(connection);
    // What the device reported now; a value it did not report keeps the one noted before.
    QSqlQuery note(connection.database());
    note.prepare("INSERT INTO devices (serial, kind, firmware, name) VALUES (:serial, :kind, :firmware, :name)"
                 " ON CONFLICT (serial) DO UPDATE SET"
                 " kind = CASE WHEN excluded.kind = '' THEN kind ELSE excluded.kind END,"
                 " firmware = CASE WHEN excluded.firmware = '' THEN firmware ELSE excluded.firmware END,"
                 " name = CASE WHEN excluded.name = '' THEN name ELSE excluded.name END");
    note.bindValue(":serial", text(serial));
    note.bindValue(":kind", text(device.kind));
    note.bindValue(":firmware", text(device.firmware));
    note.bindValue(":name", text(device.name));
    run(note, "noting a device");
    QSqlQuery append(connection.database());
    append.prepare("INSERT INTO journal (serial, time, action, changes, verified)"
                   " VALUES (:serial, :time, :action, :changes, :verified)");
    append.bindValue(":serial", text(serial));
    append.bindValue(":time", historyStore::now());
    append.bindValue(":action", actionKey(action));
    append.bindValue(":changes", QString::fromUtf8(
                                     QJsonDocument(QJsonArray::fromStringList(changes)).toJson(QJsonDocument::Compact)));
    append.bindValue(":verified", verified ? QVariant(*verified ? 1 : 0) : QVariant(QMetaType(QMetaType::Int)));
    run(append, "adding to the journal");
    transaction.commit();
}

std::vector<JournalEntry> journalOf(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    query.prepare("SELECT id, time, serial, action, changes, verified FROM journal WHERE serial = :serial ORDER BY id");
    query.bindValue(":serial", text(serial.trimmed()));
    run(query, "reading a device's journal");
    return entries(query);
}

std::vector<JournalEntry> siteJournal(const QString& siteName, const QString& path) {
    Connection connection(path);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    query.prepare("SELECT j.id, j.time, j.serial, j.action, j.changes, j.verified FROM journal j"
                  " JOIN devices d ON d.serial = j.serial WHERE d.site = :site ORDER BY j.id");
    query.bindValue(":site", site);
    run(query, "reading a site's journal");
    return entries(query);
}

} // namespace siteBook
