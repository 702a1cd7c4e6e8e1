/*
 * Builds a sample site in the site book and prints its site report to PNG pages through savePages.
 * makeSite adds the site, writes a backup file for three simulated devices, records each as read
 * and attaches it to the site. It also attaches a fourth device that has no backup. Any AppError
 * from these steps or from gathering the report becomes a message and a false result.
 */
#include "site_report_screens.h"

#include "report_pages.h"

#include "core/app_error.h"
#include "core/file_io.h"
#include "device/backups.h"
#include "image/programming_file.h"
#include "report/site_report_content.h"
#include "sim/default_images.h"
#include "store/site_book.h"

#include <QPainter>
#include <cstdio>

namespace {

const QString siteName = QStringLiteral("Elm House Care Home");

// A backup as a read leaves it, of the simulated device of the code.
void putBackup(const QString& serial, const char* kind, int code, const QString& name) {
    // Composes a programming file from the default image of the code, with marks naming the device
    // and the save time. It writes the file into the serial's backup folder, which is created
    // first, and then logs a read in the site book. The file name is fixed, so a second call for
    // the same serial overwrites the file.
    const sim::DeviceDefaults defaults = sim::defaultsForCode(code);
    programmingFile::Marks marks;
    marks.deviceCode = code;
    marks.serialNumber = serial;
    marks.firmwareVersion = defaults.version.trimmed();
    marks.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    QDir().mkpath(backups::folderFor(serial));
    writeFileAtomically(backups::folderFor(serial) + "/20261216-093000.bin",
                        programmingFile::compose(defaults.image, marks));
    siteBook::record({serial, QString::fromLatin1(kind), marks.firmwareVersion, name},
                     siteBook::Action::read);
    siteBook::attach(siteName, serial);
}

void makeSite() {
    // Returns at once if the site already exists. Later calls, one per language, therefore add no
    // second set of devices.
    if (siteBook::findSite(siteName)) {
        return;
    }
    siteBook::addSite(
        {siteName, "12 Elm Road, Bristol", "Ann Harper, 0117 496 0000",
         QString::fromUtf8("Key safe by the back door \U0001F511; night staff on extension 24.")});
    putBackup("RX2024-00157", "RECEIVER", sim::codeForKind("receiver"), "Main Entrance East");
    putBackup("PG16A500123", "PAGER", sim::codeForKind("pager"), "Night Desk");
    putBackup("PG28A500318", "PAGER_NEXT_GEN", sim::codeForKind("pager-next"), "Ward 3 Nurse Station");
    siteBook::attach(siteName, "RP2023-00042", siteBook::NewDevice::allowed); // a repeater never read
}

} // namespace

bool saveSiteReportPages(const QDir& folder, const QString& prefix) {
    try {
        makeSite();
        // The whole report content is gathered before any painting starts, so a failure here
        // leaves no pages written.
        const siteReport::Content report =
            siteReport::content(siteName, QStringLiteral("Tom Fixit"), QStringLiteral("Ada Owner"),
                                QDate(2026, 12, 17), historyStore::databasePath());
        return savePages(folder, prefix + "_site_report", siteReport::pageLayout(),
                         [&report](QPainter& painter, const std::function<void()>& nextPage) {
                             siteReport::paintPages(report, painter, nextPage);
                         });
    } catch (const AppError& error) {
        std::fprintf(stderr, "vexo_screenshots: no site report: %s\n", error.what());
        return false;
    }
}
