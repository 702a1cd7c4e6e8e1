#include "ui/change_list_dialog.h"

#include "core/app_error.h"
#include "core/setting_switches.h"
#include "device/device_image.h"
#include "i18n/i18n_manager.h"
#include "ui/alert_dialog.h"
#include "ui/language_text.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 520;  // pixels
constexpr int listHeight = 220; // pixels

QStringList changeTexts(const std::vector<FieldChange>& changes) {
    QStringList texts;
    for (const FieldChange& change : changes) {
        texts << change.text();
    }
    return texts;
}

} // namespace

QStringList unsavedChangeTexts() {
    try {
        return changeTexts(deviceImage::unsavedChanges());
    } catch (const AppError& error) {
        return {QString::fromUtf8(error.what())};
    }
}

QDialog* showChangeListDialog(QWidget* context, const QString& title, const QString& message,
                              const QStringList& changes, const QString& confirmCaption,
                              std::function<void()> onConfirm) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("changeListDialog"));
    dialog->setWindowTitle(title);

    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("changeListMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::PlainText); // names of files and devices are shown as they are

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("changeList"));
    list->addItems(changes);
    list->setFixedSize(listWidth, listHeight);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVisible(!changes.isEmpty());

    auto* buttons = new QDialogButtonBox;
    QPushButton* confirm = buttons->addButton(confirmCaption, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Enter never confirms: the confirm button never becomes the default (not even when it has
    // the focus); "frm_cancel" is the default and has the focus when the dialog opens.
    confirm->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(I18Manager::getString(QStringLiteral("frm_cancel")),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, onConfirm = std::move(onConfirm)] {
        dialog->accept();
        onConfirm();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(title));
    layout->addWidget(messageLabel);
    layout->addWidget(list);
    layout->addWidget(buttons);
    cancel->setDefault(true); // once inside the dialog, which only then takes it as its default

    dialog->present();
    cancel->setFocus();
    return dialog;
}

void confirmChangesThenWrite(QWidget* context, std::function<void()> write) {
    if (!settingSwitches::isOn(settingSwitches::showChanges) || deviceImage::lastKnown().isEmpty()) {
        write();
        return;
    }
    QStringList changes;
    try {
        changes = changeTexts(deviceImage::pendingChanges());
    } catch (const AppError&) {
        write(); // its encoder names the value that cannot be stored
        return;
    }
    const QString message = changes.isEmpty()
                                ? languageText("txtNoChanges")
                                : languageText("txtChangesToWrite");
    showChangeListDialog(context, languageText("frm_showchanges_title"), message, changes,
                         languageText("btnWrite"), std::move(write));
}

QDialog* askBeforeDiscarding(QWidget* context, const QStringList& changes, std::function<void()> discard) {
    return showChangeListDialog(context, languageText("frm_unsaved_title"), languageText("txtUnsavedChanges"),
                                changes, languageText("btnDiscard"), std::move(discard));
}

void confirmDiscardingChanges(QWidget* context, std::function<void()> discard) {
    const QStringList changes = unsavedChangeTexts();
    if (changes.isEmpty()) {
        discard();
        return;
    }
    askBeforeDiscarding(context, changes, std::move(discard));
}
