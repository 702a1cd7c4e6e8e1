#include "ui/site_question_dialog.h"

#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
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
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFixedWidth(messageWidth);

    auto* site = new QComboBox;
    site->setObjectName(QStringLiteral("siteChoice"));
    site->setEditable(true);
    site->setInsertPolicy(QComboBox::NoInsert);
    site->addItems(sites);
    site->setCurrentIndex(-1);
    site->lineEdit()->setPlaceholderText(languageText("txtSiteChoiceHint"));
    site->setMinimumWidth(messageWidth * 2 / 3);

    auto* buttons = new QDialogButtonBox;
    QPushButton* add = buttons->addButton(languageText("btnAddToSite"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("addToSiteButton"));
    add->setDefault(true);
    add->setEnabled(false);
    QPushButton* notNow = buttons->addButton(languageText("btnNotNow"), QDialogButtonBox::RejectRole);
    notNow->setObjectName(QStringLiteral("notNowButton"));
    notNow->setAutoDefault(false);
    QObject::connect(site, &QComboBox::currentTextChanged, add,
                     [add](const QString& text) { add->setEnabled(!text.trimmed().isEmpty()); });

    // Whichever way the dialog closes, the answer is given once.
    auto answer = std::make_shared<std::function<void(const SiteChoice&)>>(std::move(answered));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, site, sites, answer] {
        const QString name = site->currentText().trimmed();
        if (name.isEmpty() || !*answer) {
            return;
        }
        const auto give = std::exchange(*answer, nullptr);
        dialog->accept();
        give({name, !sites.contains(name)});
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer] {
        if (const auto give = std::exchange(*answer, nullptr)) {
            give({});
        }
    });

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
