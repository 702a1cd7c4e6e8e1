/*
 * Builds the overlay question that asks which device kind a programming file came from. Each
 * offered kind gets its own button, which accepts the dialog and then passes that kind to the
 * callback. Cancel is the default button and rejects the dialog without calling the callback.
 */
#include "ui/file_questions.h"

#include "i18n/i18n_manager.h"
#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int messageWidth = 440; // pixels

// A kind's name as a button caption: with a capital, as every other caption ("receiver" is
// lower case for use within sentences).
QString caption(const fileKinds::FileKind& kind) {
    QString name = fileKinds::shownName(kind);
    if (!name.isEmpty()) {
        // Only the first character is raised and the rest keeps its case, so "receiver" becomes
        // "Receiver".
        name[0] = name[0].toUpper();
    }
    return name;
}

} // namespace

QDialog* askFileKind(QWidget* context, const QString& message,
                     const std::vector<const fileKinds::FileKind*>& choices,
                     std::function<void(const fileKinds::FileKind&)> chosen) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("fileKindDialog"));
    const QString title = languageText("frm_open1");
    dialog->setWindowTitle(title);

    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("fileKindMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setFixedWidth(messageWidth);

    auto* buttons = new QDialogButtonBox;
    for (const fileKinds::FileKind* kind : choices) {
        QPushButton* button = buttons->addButton(caption(*kind), QDialogButtonBox::ActionRole);
        // The object name comes from the kind's internal name, not its translated caption, so it
        // is the same in every language.
        button->setObjectName(QStringLiteral("kind_") + QLatin1String(kind->name));
        button->setAutoDefault(false); // Enter never picks a kind
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, kind, chosen] {
            // Accepting before the call means the callback runs with this dialog already closed.
            dialog->accept();
            chosen(*kind);
        });
    }
    QPushButton* cancel =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The box's rejected signal covers the Cancel button, which has the reject role.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(messageLabel);
    layout->addWidget(buttons);
    cancel->setDefault(true); // once inside the dialog, which only then takes it as its default

    dialog->present();
    // Focus is set after present(), so it lands on Cancel once the dialog is shown.
    cancel->setFocus();
    return dialog;
}
