/*
 * Builds the "add this device to a site" question around an editable combo box listing the known
 * sites. answerOnce ties the dialog and its buttons to a function that turns the typed text into a
 * SiteChoice, or into nothing while the text is blank, with a default SiteChoice passed as its
 * other answer. The returned dialog lives on after the call.
 */
#include "ui/site_question_dialog.h"

#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"
#include "ui/question_buttons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {
constexpr int messageWidth = 420; // pixels
} // namespace

QDialog* askForSiteDialog(QWidget* context, const QString& serial, const QStringList& sites,
                          std::function<void(const SiteChoice&)> answered) {
    auto* dialog = new OverlayDialog(context, false);
    dialog->setObjectName(QStringLiteral("siteQuestionDialog"));
    const QString title = languageText("txtAddToSiteTitle");
    dialog->setWindowTitle(title);

    auto* message = new QLabel(languageText("txtAddToSiteMessage").arg(serial));
    message->setObjectName(QStringLiteral("siteQuestionMessage"));
    // Plain text, so a serial containing markup characters is shown literally.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFixedWidth(messageWidth);

    auto* site = new QComboBox;
    site->setObjectName(QStringLiteral("siteChoice"));
    site->setEditable(true);
    // The list is not extended by what the user types; a typed name that is not in the list is
    // simply a new site.
    site->setInsertPolicy(QComboBox::NoInsert);
    site->addItems(sites);
    // Starting with no entry selected leaves the field empty, so no site is preselected.
    site->setCurrentIndex(-1);
    site->lineEdit()->setPlaceholderText(languageText("txtSiteChoiceHint"));
    // Two thirds of the message width, which is 280 pixels.
    site->setMinimumWidth(messageWidth * 2 / 3);

    QDialogButtonBox* buttons = questionButtons("btnAddToSite", "addToSiteButton");
    QPushButton* add = acceptButton(buttons);
    // Any non-blank text enables the button, whether it is a listed site or a new name.
    QObject::connect(site, &QComboBox::currentTextChanged, add,
                     [add](const QString& text) { add->setEnabled(!text.trimmed().isEmpty()); });
    answerOnce<SiteChoice>(
        dialog, buttons,
        [site, sites]() -> std::optional<SiteChoice> {
            const QString name = site->currentText().trimmed();
            if (name.isEmpty()) {
                return std::nullopt;
            }
            return SiteChoice{name, !sites.contains(name)};
        },
        SiteChoice(), std::move(answered));

    auto* form = new QFormLayout;
    form->addRow(languageText("lbSite"), site);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(message);
    layout->addLayout(form);
    layout->addWidget(buttons);

    dialog->present();
    site->setFocus();
    return dialog;
}
