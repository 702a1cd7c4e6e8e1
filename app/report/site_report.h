#pragma once

#include "store/history_store.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The site report: the handover document of a site as PDF. First the site (name, address,
// contact), the date and the two parties (technician and customer); then each device of the
// site by serial number: its kind, serial number, firmware version, name and location, its
// settings in words and its transmitters as the transmitter list prints them, all taken from
// the device's newest backup (a device without one is listed with its facts and a line saying
// that no image was read yet); last a signature line for each party. Every page carries the
// program's name and version and "Page n of m". Texts in the current language. No widget;
// UI thread (it reads the site book and the backups folder).
namespace siteReport {

// The parties named on the report. A field left out takes the one remembered for the site; a
// field given (even empty) is used and remembered for the site's next report.
struct Fields {
    std::optional<QString> technician;
    std::optional<QString> customer;
};

// The report of the site as PDF bytes, dated `date`, with the fields as given or remembered;
// a given field is remembered. siteBook::SiteError for an unknown site; StoreError when the
// database cannot be read or written.
QByteArray pdf(const QString& siteName, const Fields& fields, const QDate& date,
               const QString& databasePath = historyStore::databasePath());

// The report dated today written to outPath; the file is replaced only once every write, flush
// and close succeeded, and the given fields are remembered only after that (a report that fails
// leaves the site book as it was). The errors of pdf(), and AppError naming the file when it
// cannot be written.
void write(const QString& siteName, const Fields& fields, const QString& outPath,
           const QString& databasePath = historyStore::databasePath());

} // namespace siteReport
