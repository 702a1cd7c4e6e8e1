#pragma once

#include <QDir>
#include <QString>

// The pages of a site report (a receiver, two pagers and a repeater never read) as pictures,
// FOLDER/PREFIX_site_report_page1.png and on, as the PDF prints them. False when a picture
// could not be written.
bool saveSiteReportPages(const QDir& folder, const QString& prefix);
