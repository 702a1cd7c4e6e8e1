#pragma once

#include "store/history_store.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The site book, kept in the history database (vexo.db, schema steps 4 and 5): sites, the devices
// seen (each at one site at most) and a journal of what was done to every device, keyed on its
// serial number, whether it is at a site or not; a site shows the entries of its devices.
// Every write is one immediate transaction, so two programs appending at once lose no entry.
// StoreError when the database cannot be written; SiteError for a site name that is taken or
// unknown. UI thread (each call opens its own connection).
namespace siteBook {

// A site name that is empty, taken (adding) or unknown (attaching).
class SiteError : public AppError {
public:
    using AppError::AppError;
};

struct Site {
    QString name;
    QString address;
    QString contact;
    QString notes;
};

struct Device {
    QString serial;
    QString kind;     // the kind's key, as vexo-cli names it ("PAGER", "RECEIVER", ...)
    QString firmware; // the version the device reported
    QString name;     // its own name (the device name it holds)
    QString location; // where it hangs
    QString site;     // "" when at no site
    QString lastRead;  // time of its latest read, "" when none
    QString lastWrite; // time of its latest write, "" when none
};

enum class Action { read, write, backup, firmware, restore };
// "read", "write", ...; and back (nullopt for another text).
QString actionKey(Action action);
std::optional<Action> actionFromKey(const QString& key);

struct JournalEntry {
    qint64 id = 0;
    QString time; // local "YYYY-MM-DDTHH:MM:SS"
    QString serial;
    Action action = Action::read;
    QStringList changes;          // a write's or restore's change list, one text per field; a backup's file
    std::optional<bool> verified; // a write: read back and found as written; nullopt otherwise
};

// What a device reported at the moment of an action.
struct DeviceFacts {
    QString serial;
    QString kind;
    QString firmware;
    QString name;
};

// A new site; SiteError when the name is empty or taken.
void addSite(const Site& site, const QString& path = historyStore::databasePath());
// Every site by name.
std::vector<Site> sites(const QString& path = historyStore::databasePath());
std::optional<Site> findSite(const QString& name, const QString& path = historyStore::databasePath());

// The two parties a site's report names, remembered per site for its next report.
struct ReportParties {
    QString technician;
    QString customer;
};
// The parties last named on the site's report (empty texts before the first). SiteError when
// there is no such site.
ReportParties reportParties(const QString& siteName, const QString& path = historyStore::databasePath());
// Remembers the parties for the site. SiteError when there is no such site.
void rememberReportParties(const QString& siteName, const ReportParties& parties,
                           const QString& path = historyStore::databasePath());

// Puts the device at the site (moving it from any other); a device never seen before is added
// with its serial number only. SiteError when there is no such site.
void attach(const QString& siteName, const QString& serial, const QString& path = historyStore::databasePath());

// Notes where the device hangs ("" clears it). SiteError for a serial number the book does not know.
void setLocation(const QString& serial, const QString& location, const QString& path = historyStore::databasePath());

// The devices at the site, by serial number, with their latest read and write.
std::vector<Device> devicesAt(const QString& siteName, const QString& path = historyStore::databasePath());
std::optional<Device> findDevice(const QString& serial, const QString& path = historyStore::databasePath());

// Notes what the device reported and appends one journal entry, in one transaction.
void record(const DeviceFacts& device, Action action, const QStringList& changes = {},
            std::optional<bool> verified = std::nullopt, const QString& path = historyStore::databasePath());

// The journal entries of one device, or of every device at a site, in the order they were made.
std::vector<JournalEntry> journalOf(const QString& serial, const QString& path = historyStore::databasePath());
std::vector<JournalEntry> siteJournal(const QString& siteName, const QString& path = historyStore::databasePath());

} // namespace siteBook
