/*
 * Edits one site's name, address, contact and notes in a form, and checks and stores a site in the
 * site book. SiteForm::site() reads the four fields trimmed, while setSite() puts stored values
 * back unchanged. siteProblem() is the shared check: storeSite() shows its result as an alert, and
 * the OK handler in askNewSite() shows it inside the dialog. Store failures (AppError) become user
 * text in both paths.
 */
#include "ui/site_form.h"

#include "core/app_error.h"
#include "ui/alert_dialog.h"
#include "ui/app_alert.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How many text lines of the notes field stay visible; the box does not grow with the form.
constexpr int notesLines = 3;
constexpr int newSiteWidth = 420; // pixels

} // namespace

SiteForm::SiteForm(QWidget* parent)
    : QWidget(parent), _name(new QLineEdit), _address(new QLineEdit), _contact(new QLineEdit),
      _notes(new QPlainTextEdit) {
    _name->setObjectName(QStringLiteral("siteName"));
    _address->setObjectName(QStringLiteral("siteAddress"));
    _contact->setObjectName(QStringLiteral("siteContact"));
    _notes->setObjectName(QStringLiteral("siteNotes"));
    // Tab leaves the notes box instead of inserting a tab character, so the form can be crossed by
    // keyboard.
    _notes->setTabChangesFocus(true);
    // The height is three line spacings plus a fixed allowance, so the box keeps one size whatever
    // the layout gives it.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * notesLines + 12);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(languageText("lbSiteName"), _name);
    form->addRow(languageText("lbSiteAddress"), _address);
    form->addRow(languageText("lbSiteContact"), _contact);
    form->addRow(languageText("lbSiteNotes"), _notes);
}

// Each field is trimmed, so the name passed to siteProblem and to the store has no surrounding
// spaces.
siteBook::Site SiteForm::site() const {
    return {_name->text().trimmed(), _address->text().trimmed(), _contact->text().trimmed(),
            _notes->toPlainText().trimmed()};
}

void SiteForm::setSite(const siteBook::Site& site) {
    _name->setText(site.name);
    _address->setText(site.address);
    _contact->setText(site.contact);
    _notes->setPlainText(site.notes);
}

// The empty-name check comes first, then the name clash. A clash is only looked up when the
// trimmed name differs from the trimmed old name. For example, "North" saved as "North " is the
// same name after trimming, so no lookup is made. For a new site oldName is empty, so any existing
// site of that name is a clash.
QString siteProblem(const siteBook::Site& site, const QString& oldName) {
    if (site.name.trimmed().isEmpty()) {
        return languageText("txtSiteNeedsName");
    }
    if (site.name.trimmed() != oldName.trimmed() && siteBook::findSite(site.name)) {
        return languageText("txtSiteNameTaken").arg(site.name.trimmed());
    }
    return {};
}

bool storeSite(const siteBook::Site& site, const QString& oldName) {
    try {
        const QString problem = siteProblem(site, oldName);
        if (!problem.isEmpty()) {
            showAppAlert(problem);
            return false;
        }
        // An empty oldName means a new site; otherwise updateSite locates the entry by its old
        // name, which also covers a rename.
        if (oldName.isEmpty()) {
            siteBook::addSite(site);
        } else {
            siteBook::updateSite(oldName, site);
        }
        return true;
    } catch (const AppError& error) {
        showAppAlert(languageText("txtSiteBookFailed") + "\n" + QString::fromUtf8(error.what()));
        return false;
    }
}

QDialog* askNewSite(QWidget* context, std::function<void(const QString& name)> added) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("newSiteDialog"));
    const QString title = languageText("txtNewSite");
    dialog->setWindowTitle(title);

    auto* form = new SiteForm;
    form->setMinimumWidth(newSiteWidth);
    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("newSiteProblem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem->setWordWrap(true);
    // The label stays hidden until an OK fails, so a fresh dialog has no empty gap above the
    // buttons.
    problem->hide();
    QDialogButtonBox* buttons = okCancelButtons();
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Unlike storeSite, a problem or store error goes into the label and the dialog stays open for
    // another try.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, form, problem, added] {
        const siteBook::Site site = form->site();
        QString reason;
        try {
            reason = siteProblem(site, {});
            if (reason.isEmpty()) {
                siteBook::addSite(site);
            }
        } catch (const AppError& error) {
            reason = languageText("txtSiteBookFailed") + "\n" + QString::fromUtf8(error.what());
        }
        if (!reason.isEmpty()) {
            problem->setText(reason);
            problem->show();
            // Focus returns to the name field so the user can correct it and press OK again.
            form->nameField()->setFocus();
            return;
        }
        // The dialog is accepted before added runs, so the callback sees it closed. The name it
        // gets is the trimmed one from form->site().
        dialog->accept();
        if (added) {
            added(site.name);
        }
    });

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);

    dialog->present();
    form->nameField()->setFocus();
    return dialog;
}
