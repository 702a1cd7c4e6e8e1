#include "report/site_report.h"

#include "core/app_error.h"

namespace siteReport {

QByteArray pdf(const QString& siteName, const Fields&, const QDate&, const QString&) {
    throw AppError("the site report of \"" + siteName + "\" cannot be made yet");
}

void write(const QString& siteName, const Fields& fields, const QString& outPath, const QString& databasePath) {
    (void)outPath;
    pdf(siteName, fields, QDate::currentDate(), databasePath);
}

} // namespace siteReport
