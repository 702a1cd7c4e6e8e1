/*
 * Builds dialogs that list field changes and ask before an action. confirmChangesThenWrite and
 * confirmDiscardingChanges gather the changes from deviceImage and either run their action at once
 * or open showChangeListDialog; the write path moves the changes the encoder fills in into a
 * folded group. showChangeListDialog runs the callback only after the confirm button, and makes
 * Cancel the default button with the focus.
 */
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 520;    // pixels
constexpr int listHeight = 220;   // pixels
constexpr int foldedHeight = 160; // pixels

// One text for each change, in the order given.
QStringList changeTexts(const std::vector<FieldChange>& changes) {
    QStringList texts;
    for (const FieldChange& change : changes) {
        texts << change.text();
    }
    return texts;
}

QListWidget* changeList(const char* objectName, const QStringList& lines, int height) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(objectName));
    list->addItems(lines);
    // The fixed size makes longer lists scroll instead of growing the dialog.
    list->setFixedSize(listWidth, height);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

// The line that opens and closes the folded changes, and the list it opens.
QWidget* foldedGroup(OverlayDialog* dialog, const FoldedChanges& folded) {
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("foldedChanges"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* line = new QToolButton;
    line->setObjectName(QStringLiteral("foldedChangesLine"));
    line->setText(folded.caption);
    line->setCheckable(true);
    line->setAutoRaise(true);
    line->setArrowType(Qt::RightArrow);
    line->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QListWidget* list = changeList("foldedChangeList", folded.lines, foldedHeight);
    list->hide();
    layout->addWidget(line);
    layout->addWidget(list);
    // Opening or closing the group flips the arrow, shows or hides the list, and refits the dialog
    // to its new height.
    QObject::connect(line, &QToolButton::toggled, dialog, [dialog, line, list](bool open) {
        line->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        list->setVisible(open);
        dialog->fitToContent();
    });
    // With no folded lines the whole group is hidden, as with the empty FoldedChanges of the
    // shorter overload.
    group->setVisible(!folded.lines.isEmpty());
    return group;
}

} // namespace

QStringList unsavedChangeTexts() {
    try {
        // A value that cannot be stored becomes the single entry with the error's message, so the
        // list is not empty and confirmDiscardingChanges still asks.
        return changeTexts(deviceImage::unsavedChanges());
    } catch (const AppError& error) {
        return {QString::fromUtf8(error.what())};
    }
}

QDialog* showChangeListDialog(QWidget* context, const QString& title, const QString& message,
                              const QStringList& changes, const QString& confirmCaption,
                              std::function<void()> onConfirm) {
    return showChangeListDialog(context, title, message, changes, FoldedChanges(), confirmCaption,
                                std::move(onConfirm));
}

QDialog* showChangeListDialog(QWidget* context, const QString& title, const QString& message,
                              const QStringList& changes, const FoldedChanges& folded,
                              const QString& confirmCaption, std::function<void()> onConfirm) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("changeListDialog"));
    dialog->setWindowTitle(title);

    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("changeListMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::PlainText); // names of files and devices are shown as they are

    QListWidget* list = changeList("changeList", changes, listHeight);
    // With no changes only the message shows.
    list->setVisible(!changes.isEmpty());

    auto* buttons = new QDialogButtonBox;
    QPushButton* confirm = buttons->addButton(confirmCaption, QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Enter never confirms: the confirm button never becomes the default (not even when it has
    // the focus); "frm_cancel" is the default and has the focus when the dialog opens.
    confirm->setAutoDefault(false);
    QPushButton* cancel =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The dialog is accepted before onConfirm runs, so it has closed by the time the action
    // starts.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog,
                     [dialog, onConfirm = std::move(onConfirm)] {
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
    layout->addWidget(foldedGroup(dialog, folded));
    layout->addWidget(buttons);
    cancel->setDefault(true); // once inside the dialog, which only then takes it as its default

    dialog->present();
    // The focus is set only after present.
    cancel->setFocus();
    return dialog;
}

void confirmChangesThenWrite(QWidget* context, std::function<void()> write) {
    // The dialog is skipped when the switch is off or nothing has been read from the device yet
    // (lastKnown is empty).
    if (!settingSwitches::isOn(settingSwitches::showChanges) || deviceImage::lastKnown().isEmpty()) {
        write();
        return;
    }
    QStringList changes;
    FoldedChanges filled; // by the encoder, in the current language
    try {
        // Changes filled in by the encoder go to the folded group, all others to the main list.
        for (const FieldChange& change : deviceImage::pendingChanges()) {
            (change.filledByEncoder ? filled.lines : changes) << change.text();
        }
    } catch (const AppError&) {
        write(); // its encoder names the value that cannot be stored
        return;
    }
    // countedText chooses the text for this count, and %1 receives the number: 38 folded lines
    // give a caption with 38.
    filled.caption = countedText("txtMenuTextsFolded", filled.lines.size()).arg(filled.lines.size());
    // When both lists are empty the dialog still opens with "btnWrite", and only the message
    // changes.
    const QString message = changes.isEmpty() && filled.lines.isEmpty() ? languageText("txtNoChanges")
                                                                        : languageText("txtChangesToWrite");
    showChangeListDialog(context, languageText("frm_showchanges_title"), message, changes, filled,
                         languageText("btnWrite"), std::move(write));
}

QDialog* askBeforeDiscarding(QWidget* context, const QStringList& changes, std::function<void()> discard) {
    return showChangeListDialog(context, languageText("frm_unsaved_title"), languageText("txtUnsavedChanges"),
                                changes, languageText("btnDiscard"), std::move(discard));
}

void confirmDiscardingChanges(QWidget* context, std::function<void()> discard) {
    const QStringList changes = unsavedChangeTexts();
    // With nothing unsaved, discard runs at once and no dialog opens.
    if (changes.isEmpty()) {
        discard();
        return;
    }
    askBeforeDiscarding(context, changes, std::move(discard));
}
