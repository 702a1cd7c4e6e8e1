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

// A site name that is empty, taken (adding) or unknown (attaching); a text holding a control
// character; a device the book has not seen (attaching without NewDevice::allowed).
class SiteError : public AppError {
public:
    using AppError::AppError;
};

// The serial number attached is one the book has not seen.
class UnseenDeviceError : public SiteError {
public:
    using SiteError::SiteError;
};

// Attaching a serial number the book has not seen (no read noted it): refused, or added as a
// device not read yet.
enum class NewDevice { refused, allowed };

struct Site {
    QString name;
    QString address;
    QString contact;
    QString notes;
};

struct Device {
    QString serial;
    QString kind;      // the kind's key, as vexo-cli names it ("PAGER", "RECEIVER", ...)
    QString firmware;  // the version the device reported
    QString name;      // its own name (the device name it holds)
    QString location;  // where it hangs
    QString site;      // "" when at no site
    QString lastRead;  // time of its latest read, "" when none
    QString lastWrite; // time of its latest write, "" when none
};

// move: the device was attached at another site; one entry at each of the two sites, whose
// changes name the site it left and the one it went to.
enum class Action { read, write, backup, firmware, restore, move };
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
    QString technician;           // who made it ("" before technicians were named)
    QString uuid;                 // the same on every computer that holds the entry
};

// The settings key of the technician's name.
inline constexpr const char* technicianKey = "technician";
// The technician named on the journal entries this program writes: the one named here (the
// command line's --technician), else the setting "technician"; "" when neither names one.
void nameTechnician(const QString& name);
QString technician();

// What a device reported at the moment of an action.
struct DeviceFacts {
    QString serial;
    QString kind;
    QString firmware;
    QString name;
};

// SiteError naming `what` ("location", ...) when the text holds a control character or a line
// separator: texts typed for the book are one line each.
void requirePlain(const QString& text, const QString& what);

// A new site; SiteError when the name is empty or taken, or a name, address or contact holds a
// control character (the notes may hold line breaks).
void addSite(const Site& site, const QString& path = historyStore::databasePath());
// Every site by name.
std::vector<Site> sites(const QString& path = historyStore::databasePath());
// Gives the site named `name` the name, address, contact and notes of `site` (a new name moves
// its devices and journal with it). SiteError when there is no such site, or the new name is
// empty or another site's.
void updateSite(const QString& name, const Site& site, const QString& path = historyStore::databasePath());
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

// Puts the device at the site, moving it from any other (journaled as a move at both sites);
// a device never seen before is added with its serial number only when `newDevice` allows it.
// A serial number that differs from a known one only in case is that device. Gives the name of
// the site the device left, "" when it was at none or at this one already. SiteError when
// there is no such site, or the serial is empty or holds a control character; UnseenDeviceError
// when the device is unknown and not allowed.
QString attach(const QString& siteName, const QString& serial, NewDevice newDevice = NewDevice::refused,
               const QString& path = historyStore::databasePath());

// Notes where the device hangs ("" clears it). SiteError for a serial number the book does not
// know, or a location holding a control character.
void setLocation(const QString& serial, const QString& location,
                 const QString& path = historyStore::databasePath());

// The devices at the site, by serial number, with their latest read and write.
std::vector<Device> devicesAt(const QString& siteName, const QString& path = historyStore::databasePath());
std::optional<Device> findDevice(const QString& serial, const QString& path = historyStore::databasePath());

// Notes what the device reported and appends one journal entry, in one transaction.
void record(const DeviceFacts& device, Action action, const QStringList& changes = {},
            std::optional<bool> verified = std::nullopt, const QString& path = historyStore::databasePath());

// Whether the window should offer to add the device to a site: it is at none, and "Not now" was
// never answered for it. False for an empty serial number.
bool siteQuestionDue(const QString& serial, const QString& path = historyStore::databasePath());
// Remembers "Not now" for the device, so it is not asked again.
void declineSite(const QString& serial, const QString& path = historyStore::databasePath());

// The journal entries of one device, or of every device at a site, in the order they were made.
std::vector<JournalEntry> journalOf(const QString& serial,
                                    const QString& path = historyStore::databasePath());
std::vector<JournalEntry> siteJournal(const QString& siteName,
                                      const QString& path = historyStore::databasePath());

} // namespace siteBook
