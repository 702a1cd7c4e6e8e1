/*
 * Asks for the technician and customer of a site report, then writes it. The remembered parties
 * are read from the site book to prefill two line edits. A read failure is only logged and the
 * fields start empty. OK asks for a path and passes the trimmed names and the path to
 * siteReport::write. A write failure shows an alert and leaves the question open.
 */
#include "ui/site_report_dialog.h"

#include "core/app_error.h"
#include "core/console.h"
#include "report/site_report.h"
#include "store/site_book.h"
#include "ui/alert_dialog.h"
#include "ui/app_alert.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int fieldWidth = 320; // pixels
} // namespace

QDialog* askSiteReport(QWidget* context, const QString& siteName) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("siteReportDialog"));
    const QString title = languageText("txtSiteReport");
    dialog->setWindowTitle(title);

    // Default-constructed, so both fields start empty when reportParties throws.
    siteBook::ReportParties remembered;
    try {
        remembered = siteBook::reportParties(siteName);
    } catch (const AppError& error) {
        console::printLine("Site book: " + QString::fromUtf8(error.what())); // the fields start empty
    }
    // The site name is shown as plain text so markup in it is not interpreted.
    auto* site = new QLabel(siteName);
    site->setObjectName(QStringLiteral("siteReportSite"));
    site->setTextFormat(Qt::PlainText);
    auto* technician = new QLineEdit(remembered.technician);
    technician->setObjectName(QStringLiteral("technicianField"));
    technician->setMinimumWidth(fieldWidth);
    auto* customer = new QLineEdit(remembered.customer);
    customer->setObjectName(QStringLiteral("customerField"));

    QDialogButtonBox* buttons = okCancelButtons();
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // OK does nothing further when the chooser returns an empty path, so the dialog stays open. A
    // write error also returns before accept(), so the user can retry. Only a written report
    // closes the dialog, logs the path and shows where it went.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, siteName, technician, customer] {
        const QString path = chooseSavePathNamed("txtSiteReport", siteName, QStringLiteral("pdf"));
        if (path.isEmpty()) {
            return;
        }
        try {
            // The names are trimmed, so spaces typed around them do not reach the report.
            siteReport::write(siteName, {technician->text().trimmed(), customer->text().trimmed()}, path);
        } catch (const AppError& error) {
            showAppAlert(languageText("txtSiteReportFailed") + "\n" + QString::fromUtf8(error.what()));
            return;
        }
        dialog->accept();
        console::printLine("Site report written to " + path);
        showAppAlert(languageText("txtSiteReportSaved").arg(path));
    });

    auto* form = new QFormLayout;
    form->addRow(languageText("lbSite"), site);
    form->addRow(languageText("lbTechnician"), technician);
    form->addRow(languageText("lbCustomer"), customer);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addLayout(form);
    layout->addWidget(buttons);

    dialog->present();
    technician->setFocus();
    return dialog;
}
