#pragma once

#include <QString>

class QDialog;
class QWidget;

// "Site report...": the technician and the customer, prefilled with those remembered for the
// site; OK asks where to save (the site's name with ".pdf" suggested, through the file chooser),
// writes the PDF there (whole or not at all), closes and says where it went. Cancelling the
// file chooser leaves the question open; a failure is shown in an alert. Returns at once.
QDialog* askSiteReport(QWidget* context, const QString& siteName);
