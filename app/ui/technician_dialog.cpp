#include "ui/technician_dialog.h"

#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {
constexpr int messageWidth = 420; // pixels
} // namespace

QDialog* askForTechnicianDialog(QWidget* context, std::function<void(const QString&)> answered) {
    auto* dialog = new OverlayDialog(context, false);
    dialog->setObjectName(QStringLiteral("technicianDialog"));
    const QString title = languageText("lbTechnician");
    dialog->setWindowTitle(title);

    auto* question = new QLabel(languageText("txtTechnicianQuestion"));
    question->setObjectName(QStringLiteral("technicianQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setFixedWidth(messageWidth);

    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("technicianName"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(languageText("frm_ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setEnabled(false);
    QPushButton* notNow = buttons->addButton(languageText("btnNotNow"), QDialogButtonBox::RejectRole);
    notNow->setObjectName(QStringLiteral("notNowButton"));
    notNow->setAutoDefault(false);
    QObject::connect(name, &QLineEdit::textChanged, ok,
                     [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });

    // Whichever way the dialog closes, the answer is given once.
    auto answer = std::make_shared<std::function<void(const QString&)>>(std::move(answered));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, name, answer] {
        const QString typed = name->text().trimmed();
        if (typed.isEmpty() || !*answer) {
            return;
        }
        const auto give = std::exchange(*answer, nullptr);
        dialog->accept();
        give(typed);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer] {
        if (const auto give = std::exchange(*answer, nullptr)) {
            give({});
        }
    });

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(question);
    layout->addWidget(name);
    layout->addWidget(buttons);

    dialog->present();
    name->setFocus();
    return dialog;
}
