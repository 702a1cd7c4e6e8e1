/*
 * Keeps the site book: named sites, the devices seen and the site each one is at, and a journal of
 * what was done to each device. Each function that touches the book opens its own Connection to
 * the database at the given path, and each one that writes runs inside a Transaction and reaches
 * commit only after every statement has run. Serial numbers are matched regardless of letter case
 * through knownSerial, so "ab12" finds the book's "AB12". Writes to shared rows mark them pending,
 * and each journal entry gets a fresh uuid and the current technician's name.
 */
#include "store/site_book.h"

#include "core/settings_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <array>

namespace siteBook {
namespace {

using historyStore::Connection;
using historyStore::run;
using historyStore::text;
using historyStore::Transaction;

// The text that each Action is stored as in journal.action. The deviceColumns query matches
// 'read', 'write' and 'restore' literally, so renaming one of those keys drops existing entries
// from the last-read and last-write columns.
const std::array<std::pair<Action, const char*>, 6> actionKeys{{
    {Action::read, "read"},
    {Action::write, "write"},
    {Action::backup, "backup"},
    {Action::firmware, "firmware"},
    {Action::restore, "restore"},
    {Action::move, "move"},
}};

// Only the one-line fields are checked; notes may hold line breaks.
void requirePlainSite(const Site& site) {
    requirePlain(site.name, "site name");
    requirePlain(site.address, "address");
    requirePlain(site.contact, "contact");
}

// The spelling the book keeps for the device whose serial number is this one but for the case
// of its letters (the exact spelling first); nullopt for a device the book has not seen.
std::optional<QString> knownSerial(Connection& connection, const QString& serial) {
    QSqlQuery query(connection.database());
    // COLLATE NOCASE finds every spelling, and ordering by the exact comparison puts an exact
    // match first: with only "AB12" kept, "ab12" returns "AB12"; with both kept, "ab12" returns
    // itself.
    query.prepare("SELECT serial FROM devices WHERE serial = :serial COLLATE NOCASE"
                  " ORDER BY serial = :exact DESC LIMIT 1");
    query.bindValue(":serial", text(serial));
    query.bindValue(":exact", text(serial));
    run(query, "looking up a device");
    if (!query.next()) {
        return std::nullopt;
    }
    return query.value(0).toString();
}

// The book's spelling of the serial number, or the number as given.
QString bookSerial(Connection& connection, const QString& serial) {
    // Trimming before the lookup lets " ab12 " find the same device as "ab12".
    return knownSerial(connection, serial.trimmed()).value_or(serial.trimmed());
}

// One journal entry; `site` ties it to a site whatever site its device is at later (0: none).
void appendEntry(Connection& connection, const QString& serial, Action action, const QStringList& changes,
                 std::optional<bool> verified, qint64 site = 0) {
    QSqlQuery append(connection.database());
    append.prepare("INSERT INTO journal (serial, time, action, changes, verified, site, technician, uuid)"
                   " VALUES (:serial, :time, :action, :changes, :verified, :site, :technician, :uuid)");
    append.bindValue(":serial", text(serial));
    append.bindValue(":time", historyStore::now());
    append.bindValue(":action", actionKey(action));
    // Kept as a compact JSON array, e.g. North and South become ["North","South"]; entries()
    // parses it back.
    append.bindValue(
        ":changes",
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(changes)).toJson(QJsonDocument::Compact)));
    // An unknown outcome is bound as a typed null, so the column holds NULL, which entries() turns
    // into an empty optional rather than false.
    append.bindValue(":verified",
                     verified ? QVariant(*verified ? 1 : 0) : QVariant(QMetaType(QMetaType::Int)));
    // A site of 0 or below stores NULL; such an entry is tied to no site and siteJournal shows it
    // wherever its device is.
    append.bindValue(":site", site > 0 ? QVariant(site) : QVariant(QMetaType(QMetaType::LongLong)));
    append.bindValue(":technician", text(technician()));
    append.bindValue(":uuid", QUuid::createUuid().toString(QUuid::WithoutBraces));
    run(append, "adding to the journal");
}

// The site's row number; SiteError when there is none of that name.
qint64 siteId(Connection& connection, const QString& name) {
    QSqlQuery query(connection.database());
    // sites.name is UNIQUE, so at most one row matches; the trimmed name is compared because
    // addSite stores it trimmed.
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
    " COALESCE((SELECT MAX(time) FROM journal j WHERE j.serial = d.serial AND j.action IN ('write', "
    "'restore')), '')"
    " FROM devices d LEFT JOIN sites s ON s.id = d.site";

// Reads the deviceColumns columns in their order; a change to that query must be mirrored here.
Device deviceAt(const QSqlQuery& query) {
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
            query.value(6).toString(), query.value(7).toString()};
}

// Columns: id, time, serial, action, changes, verified, technician, uuid.
std::vector<JournalEntry> entries(QSqlQuery& query) {
    std::vector<JournalEntry> found;
    while (query.next()) {
        JournalEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.time = query.value(1).toString();
        entry.serial = query.value(2).toString();
        // A key missing from actionKeys is read as Action::read rather than skipping the entry.
        entry.action = actionFromKey(query.value(3).toString()).value_or(Action::read);
        // Text that is not a JSON array gives an empty array, so such an entry has no changes.
        for (const QJsonValue& change : QJsonDocument::fromJson(query.value(4).toByteArray()).array()) {
            entry.changes << change.toString();
        }
        // NULL leaves verified empty; any nonzero number reads as true.
        if (!query.value(5).isNull()) {
            entry.verified = query.value(5).toInt() != 0;
        }
        entry.technician = query.value(6).toString();
        entry.uuid = query.value(7).toString();
        found.push_back(std::move(entry));
    }
    return found;
}

// A single value for the whole process; unset until nameTechnician is called.
std::optional<QString>& namedTechnician() {
    static std::optional<QString> name;
    return name;
}

} // namespace

void nameTechnician(const QString& name) {
    // Once this has been called, even with a blank name, technician() returns this value and no
    // longer reads the settings.
    namedTechnician() = name.trimmed();
}

QString technician() {
    if (namedTechnician()) {
        return *namedTechnician();
    }
    return settingsFile::loadFromSettings(QString::fromLatin1(technicianKey)).trimmed();
}

void requirePlain(const QString& text, const QString& what) {
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Rejects C0 and C1 controls such as tab and newline, plus U+2028 and U+2029; spaces and
        // all other characters pass.
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            // The code point is printed as at least four hex digits, e.g. a newline gives
            // "U+000A".
            throw SiteError(
                QString("the %1 holds a control character (U+%2); type it without one")
                    .arg(what, QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0')));
        }
    }
}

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
    // Trimming comes first, so a name of only spaces counts as no name.
    if (name.isEmpty()) {
        throw SiteError("a site needs a name");
    }
    requirePlainSite(site);
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    // INSERT OR IGNORE turns a clash with the UNIQUE name into zero affected rows instead of an
    // error, and the check below reports those zero rows as a duplicate.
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
    // Sorted by name; each Site is filled with name, address, contact and notes in that order.
    query.prepare("SELECT name, address, contact, notes FROM sites ORDER BY name");
    run(query, "listing the sites");
    std::vector<Site> found;
    while (query.next()) {
        found.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
    }
    return found;
}

void updateSite(const QString& name, const Site& site, const QString& path) {
    const QString newName = site.name.trimmed();
    if (newName.isEmpty()) {
        throw SiteError("a site needs a name");
    }
    requirePlainSite(site);
    Connection connection(path);
    Transaction transaction(connection);
    // An unknown old name throws here, before anything is written.
    const qint64 id = siteId(connection, name);
    QSqlQuery taken(connection.database());
    // The site's own row is excluded, so saving a site under its unchanged name passes.
    taken.prepare("SELECT 1 FROM sites WHERE name = :name AND id <> :id");
    taken.bindValue(":name", newName);
    taken.bindValue(":id", id);
    run(taken, "looking up a site");
    if (taken.next()) {
        throw SiteError("there is a site named \"" + newName + "\" already");
    }
    QSqlQuery query(connection.database());
    // pending = 1 marks the site as waiting to be sent.
    query.prepare("UPDATE sites SET name = :name, address = :address, contact = :contact, notes = :notes,"
                  " pending = 1 WHERE id = :id");
    query.bindValue(":name", newName);
    query.bindValue(":address", text(site.address));
    query.bindValue(":contact", text(site.contact));
    query.bindValue(":notes", text(site.notes));
    query.bindValue(":id", id);
    run(query, "changing a site");
    transaction.commit();
}

std::optional<Site> findSite(const QString& name, const QString& path) {
    for (Site& site : sites(path)) {
        // The comparison is exact and case-sensitive: "north" does not find "North".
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
    // Both names are trimmed, and the site is marked pending the same way updateSite marks it.
    query.prepare("UPDATE sites SET technician = :technician, customer = :customer, pending = 1"
                  " WHERE id = :site");
    query.bindValue(":technician", text(parties.technician.trimmed()));
    query.bindValue(":customer", text(parties.customer.trimmed()));
    query.bindValue(":site", site);
    run(query, "remembering a site's report parties");
    transaction.commit();
}

QString attach(const QString& siteName, const QString& serial, NewDevice newDevice, const QString& path) {
    // Checked before trimming, so a serial with a trailing newline is rejected even though
    // trimming would remove the newline.
    requirePlain(serial, "serial number");
    const QString given = serial.trimmed();
    if (given.isEmpty()) {
        throw SiteError("a device needs a serial number");
    }
    Connection connection(path);
    Transaction transaction(connection);
    const qint64 site = siteId(connection, siteName);
    const std::optional<QString> known = knownSerial(connection, given);
    // With NewDevice::refused, only a serial already in devices can be attached; otherwise the
    // typed number becomes a new device row.
    if (!known && newDevice == NewDevice::refused) {
        throw UnseenDeviceError("no read has seen a device with the serial number \"" + given + "\"");
    }
    const QString stored = known.value_or(given);
    QSqlQuery before(connection.database());
    before.prepare(
        "SELECT s.id, s.name FROM devices d JOIN sites s ON s.id = d.site WHERE d.serial = :serial");
    before.bindValue(":serial", stored);
    run(before, "looking up a device's site");
    // leftId is the device's current site, or 0 when it has none. left is set only when that site
    // differs from the target, so attaching a device to its own site again writes no move and
    // returns an empty string.
    const qint64 leftId = before.next() ? before.value(0).toLongLong() : 0;
    const QString left = leftId > 0 && leftId != site ? before.value(1).toString() : QString();
    QSqlQuery query(connection.database());
    // A new row gets changedRow and changedSite; an existing row keeps its pending bits and gains
    // changedSite.
    query.prepare("INSERT INTO devices (serial, site, pending) VALUES (:serial, :site, :pending)"
                  " ON CONFLICT (serial) DO UPDATE SET site = excluded.site, pending = devices.pending | "
                  ":site_changed");
    query.bindValue(":serial", stored);
    query.bindValue(":site", site);
    query.bindValue(":pending", historyStore::changedRow | historyStore::changedSite);
    query.bindValue(":site_changed", historyStore::changedSite);
    run(query, "attaching a device");
    if (!left.isEmpty()) {
        const QStringList sites{left, siteName.trimmed()};
        // The move is written twice, each entry tied to one of the two sites with changes [old,
        // new], so each site's journal shows it: a move from North to South adds ["North","South"]
        // to both.
        appendEntry(connection, stored, Action::move, sites, std::nullopt, leftId);
        appendEntry(connection, stored, Action::move, sites, std::nullopt, site);
    }
    transaction.commit();
    return left;
}

void setLocation(const QString& serial, const QString& location, const QString& path) {
    requirePlain(location, "location");
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    // Only an existing device can get a location; pending gains changedLocation and keeps its
    // other bits.
    query.prepare(
        "UPDATE devices SET location = :location, pending = pending | :changed WHERE serial = :serial");
    query.bindValue(":location", text(location.trimmed()));
    query.bindValue(":changed", historyStore::changedLocation);
    query.bindValue(":serial", text(bookSerial(connection, serial)));
    run(query, "noting a device's location");
    // Zero rows means no device matched, even regardless of case.
    if (query.numRowsAffected() <= 0) {
        throw SiteError("there is no device with the serial number \"" + serial.trimmed() + "\"");
    }
    transaction.commit();
}

std::vector<Device> devicesAt(const QString& siteName, const QString& path) {
    Connection connection(path);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    // The deviceColumns subqueries give each device's latest read time and its latest
    // write-or-restore time, or an empty string when it has none.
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
    // Mapping to the book's spelling first lets any letter case find the device.
    query.prepare(QString::fromLatin1(deviceColumns) + " WHERE d.serial = :serial");
    query.bindValue(":serial", text(bookSerial(connection, serial)));
    run(query, "looking up a device");
    if (!query.next()) {
        return std::nullopt;
    }
    return deviceAt(query);
}

void record(const DeviceFacts& device, Action action, const QStringList& changes,
            std::optional<bool> verified, const QString& path) {
    const QString serial = device.serial.trimmed();
    Connection connection(path);
    Transaction transaction(connection);
    // The device's own spelling of its serial number replaces one typed in another case.
    if (const std::optional<QString> known = knownSerial(connection, serial); known && *known != serial) {
        // Every row in devices, journal and site_declined takes the new spelling, so the upsert
        // below updates the existing device instead of adding a second row.
        for (const char* table : {"devices", "journal", "site_declined"}) {
            QSqlQuery respell(connection.database());
            respell.prepare(QString("UPDATE %1 SET serial = :serial WHERE serial = :known").arg(table));
            respell.bindValue(":serial", serial);
            respell.bindValue(":known", *known);
            run(respell, "noting a device's serial number");
        }
    }
    // What the device reported now; a value it did not report keeps the one noted before.
    QSqlQuery note(connection.database());
    // A new row leaves location and site at their defaults. On a conflict, location and site stay
    // untouched, and pending gains its lowest bit while keeping the others.
    note.prepare(
        "INSERT INTO devices (serial, kind, firmware, name) VALUES (:serial, :kind, :firmware, :name)"
        " ON CONFLICT (serial) DO UPDATE SET"
        " kind = CASE WHEN excluded.kind = '' THEN kind ELSE excluded.kind END,"
        " firmware = CASE WHEN excluded.firmware = '' THEN firmware ELSE excluded.firmware END,"
        " name = CASE WHEN excluded.name = '' THEN name ELSE excluded.name END,"
        " pending = pending | 1");
    note.bindValue(":serial", text(serial));
    note.bindValue(":kind", text(device.kind));
    note.bindValue(":firmware", text(device.firmware));
    note.bindValue(":name", text(device.name));
    run(note, "noting a device");
    // Tied to no site, so the entry follows its device in siteJournal.
    appendEntry(connection, serial, action, changes, verified);
    transaction.commit();
}

bool siteQuestionDue(const QString& serial, const QString& path) {
    const QString trimmed = serial.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    Connection connection(path);
    QSqlQuery query(connection.database());
    // Both tests are false for a device with no site and no "Not now" answer, and also for a
    // serial the book has never seen; in either case the question is due.
    query.prepare("SELECT EXISTS (SELECT 1 FROM devices WHERE serial = :serial AND site IS NOT NULL)"
                  " OR EXISTS (SELECT 1 FROM site_declined WHERE serial = :serial)");
    query.bindValue(":serial", bookSerial(connection, trimmed));
    run(query, "looking up a device's site");
    return query.next() && query.value(0).toInt() == 0;
}

void declineSite(const QString& serial, const QString& path) {
    const QString trimmed = serial.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    Connection connection(path);
    Transaction transaction(connection);
    QSqlQuery query(connection.database());
    // INSERT OR REPLACE lets a repeated "Not now" refresh the time instead of failing on the
    // primary key.
    query.prepare("INSERT OR REPLACE INTO site_declined (serial, time) VALUES (:serial, :time)");
    query.bindValue(":serial", bookSerial(connection, trimmed));
    query.bindValue(":time", historyStore::now());
    run(query, "noting a device's answer");
    transaction.commit();
}

std::vector<JournalEntry> journalOf(const QString& serial, const QString& path) {
    Connection connection(path);
    QSqlQuery query(connection.database());
    // entries() reads each row once, in order.
    query.setForwardOnly(true);
    query.prepare("SELECT id, time, serial, action, changes, verified, technician, uuid FROM journal WHERE "
                  "serial = :serial"
                  " ORDER BY time, id");
    query.bindValue(":serial", text(bookSerial(connection, serial)));
    run(query, "reading a device's journal");
    return entries(query);
}

std::vector<JournalEntry> siteJournal(const QString& siteName, const QString& path) {
    Connection connection(path);
    const qint64 site = siteId(connection, siteName);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // An entry tied to a site (a move) shows there; every other one where its device is now.
    query.prepare("SELECT j.id, j.time, j.serial, j.action, j.changes, j.verified, j.technician, j.uuid"
                  " FROM journal j"
                  " LEFT JOIN devices d ON d.serial = j.serial"
                  " WHERE j.site = :site OR (j.site IS NULL AND d.site = :site) ORDER BY j.time, j.id");
    // Move entries tied to another site stay out even when the device is here now, while untied
    // entries follow the device. After a move from North to South, South's journal shows the
    // device's earlier reads and one of the two move entries.
    query.bindValue(":site", site);
    run(query, "reading a site's journal");
    return entries(query);
}

} // namespace siteBook
