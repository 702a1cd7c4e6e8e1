/*
 * Shared dialog parts: a bold plain-text caption, a box with the localized OK and Cancel buttons,
 * and a one-button alert built on OverlayDialog. showAlertDialog stacks the caption, a wrapping,
 * selectable plain-text message and an "OK" button whose accept closes the dialog, then presents
 * it and returns it.
 */
#include "ui/alert_dialog.h"

#include "i18n/i18n_manager.h"
#include "ui/overlay_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int messageWidth = 360; // pixels before the message wraps
}

QLabel* dialogTitle(const QString& text) {
    auto* title = new QLabel(text);
    title->setObjectName(QStringLiteral("dialogTitle"));
    // Plain text, so a title is always shown exactly as given, never read as markup.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QDialogButtonBox* okCancelButtons() {
    auto* buttons = new QDialogButtonBox;
    // No signals are connected here; the caller must connect accepted and rejected to its own
    // dialog.
    QPushButton* ok =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_ok")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(I18Manager::getString(QStringLiteral("frm_cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    return buttons;
}

QDialog* showAlertDialog(QWidget* context, const QString& title, const QString& message) {
    auto* dialog = new OverlayDialog(context, true);
    dialog->setObjectName(QStringLiteral("alertDialog"));
    dialog->setWindowTitle(title);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(dialogTitle(title));
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("alertMessage"));
    text->setTextFormat(Qt::PlainText); // messages quote typed text, which is never markup
    text->setWordWrap(true);
    // The message wraps only past 360 pixels, which also sets the dialog's least width.
    text->setMinimumWidth(messageWidth);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox;
    // This caption is the literal "OK", not a translated string as in okCancelButtons.
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);

    dialog->present();
    return dialog;
}
