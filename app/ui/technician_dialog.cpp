/*
 * Builds the technician dialog as an OverlayDialog and ties the OK button to the field's text. It
 * lets answerOnce deliver the trimmed name, or the empty default, to `answered`. The dialog is
 * shown by present() before focus moves to the field.
 */
#include "ui/technician_dialog.h"

#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"
#include "ui/question_buttons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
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

    QDialogButtonBox* buttons = questionButtons("frm_ok", "okButton");
    QPushButton* ok = acceptButton(buttons);
    QObject::connect(name, &QLineEdit::textChanged, ok,
                     [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    answerOnce<QString>(
        dialog, buttons,
        [name]() -> std::optional<QString> {
            const QString typed = name->text().trimmed();
            return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
        },
        QString(), std::move(answered));

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(question);
    layout->addWidget(name);
    layout->addWidget(buttons);

    dialog->present();
    // Focus is set after present(), so the field gets it once the dialog is shown.
    name->setFocus();
    return dialog;
}
