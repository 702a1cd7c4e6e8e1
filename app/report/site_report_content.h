#pragma once

#include "image/image_changes.h"
#include "report/transmitter_report.h"
#include "store/site_book.h"

#include <QDate>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// What the site report says, as texts in the current language, before any painting
// (site_report.h describes the document).
namespace siteReport {

using LabelledText = std::pair<QString, QString>; // "Serial number:", "2216000123"

struct DeviceSection {
    QString heading;                 // "Receiver 1003"
    std::vector<LabelledText> facts; // kind, serial, firmware, name, location
    QString notice;                  // no image read yet, or why the backup could not be used; "" otherwise
    std::vector<ShownSetting> settings;
    std::optional<ReportDocument> transmitters; // kinds with a transmitter list, from an image
};

struct Content {
    QString title; // "Site report"
    QString siteName;
    std::vector<LabelledText> head; // site, address, contact, date, technician, customer
    siteBook::ReportParties parties;
    std::vector<DeviceSection> devices;
    QString noDevices; // the line shown when the site has no devices
};

// The site's devices (receivers, repeaters, pagers, others; each kind by serial number) with
// their newest backups, the parties as given or remembered. Reads the book only. SiteError for
// an unknown site; StoreError when the book fails.
Content content(const QString& siteName, const std::optional<QString>& technician,
                const std::optional<QString>& customer, const QDate& date, const QString& databasePath);

// One device as the report shows it: from the newest backup of its image, else its facts from
// the site book and a line saying that no image was read yet.
DeviceSection deviceSection(const siteBook::Device& device, const QDate& date);

// The report's page: A4 portrait with margins of 2 cm.
QPageLayout pageLayout();

// Paints every page in points, with (0, 0) at the top left of the printable area, measuring on
// the painter's device (whose fonts are sized so that they measure in points); nextPage is
// called between two pages and may begin the painter on another device of the same
// resolution. Gives the number of pages.
int paintPages(const Content& report, QPainter& painter, const std::function<void()>& nextPage);

} // namespace siteReport
