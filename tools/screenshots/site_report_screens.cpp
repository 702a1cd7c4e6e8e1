#include "site_report_screens.h"

#include "core/app_error.h"
#include "core/file_io.h"
#include "device/backups.h"
#include "image/programming_file.h"
#include "report/site_report_content.h"
#include "sim/default_images.h"
#include "store/site_book.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <deque>

namespace {

const QString siteName = QStringLiteral("Elm House Care Home");
constexpr int picturesPerInch = 144;

// A backup as a read leaves it, of the simulated device of the code.
void putBackup(const QString& serial, const char* kind, int code, const QString& name) {
    const sim::DeviceDefaults defaults = sim::defaultsForCode(code);
    programmingFile::Marks marks;
    marks.deviceCode = code;
    marks.serialNumber = serial;
    marks.firmwareVersion = defaults.version.trimmed();
    marks.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    QDir().mkpath(backups::folderFor(serial));
    writeFileAtomically(backups::folderFor(serial) + "/20261216-093000.bin",
                        programmingFile::compose(defaults.image, marks));
    siteBook::record({serial, QString::fromLatin1(kind), marks.firmwareVersion, name}, siteBook::Action::read);
    siteBook::attach(siteName, serial);
}

void makeSite() {
    if (siteBook::findSite(siteName)) {
        return;
    }
    siteBook::addSite({siteName, "12 Elm Road, Bristol", "Ann Harper, 0117 496 0000", ""});
    putBackup("RX2024-00157", "RECEIVER", sim::codeForKind("receiver"), "Main Entrance East");
    putBackup("PG16A500123", "PAGER", sim::codeForKind("pager"), "Night Desk");
    siteBook::attach(siteName, "RP2023-00042");
}

QImage blankPage() {
    const QSizeF size = siteReport::pageLayout().fullRect(QPageLayout::Point).size() * picturesPerInch / 72;
    QImage page(size.toSize(), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(picturesPerInch / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    return page;
}

// Starts the painter on the page, in points from the top left of the printable area.
void beginPage(QPainter& painter, QImage& page) {
    painter.begin(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(picturesPerInch / 72.0, picturesPerInch / 72.0);
    const QRectF printable = siteReport::pageLayout().paintRect(QPageLayout::Point);
    painter.translate(printable.topLeft());
}

} // namespace

bool saveSiteReportPages(const QDir& folder, const QString& prefix) {
    std::deque<QImage> pages; // a page stays where it is while the painter paints on it
    try {
        makeSite();
        const siteReport::Content report = siteReport::content(
            siteName, QStringLiteral("Tom Fixit"), QStringLiteral("Ada Owner"), QDate(2026, 12, 17),
            historyStore::databasePath());
        pages.push_back(blankPage());
        QPainter painter;
        beginPage(painter, pages.back());
        siteReport::paintPages(report, painter, [&] {
            painter.end();
            pages.push_back(blankPage());
            beginPage(painter, pages.back());
        });
        painter.end();
    } catch (const AppError& error) {
        std::fprintf(stderr, "vexo_screenshots: no site report: %s\n", error.what());
        return false;
    }
    bool ok = true;
    for (size_t n = 0; n < pages.size(); ++n) {
        const QString path = folder.filePath(QString("%1_site_report_page%2.png").arg(prefix).arg(n + 1));
        if (!pages[n].save(path)) {
            std::fprintf(stderr, "vexo_screenshots: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}
