/*
 * Builds the accept and "Not now" button pair used by question dialogs, and finds the accept
 * button again by its role.
 */
#include "ui/question_buttons.h"

#include "ui/language_text.h"

#include <QPushButton>

QDialogButtonBox* questionButtons(const char* acceptKey, const char* acceptName) {
    auto* buttons = new QDialogButtonBox;
    QPushButton* accept = buttons->addButton(languageText(acceptKey), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QString::fromLatin1(acceptName));
    accept->setDefault(true);
    // Starts disabled, so nothing can be accepted until the caller enables it, for example through
    // acceptButton.
    accept->setEnabled(false);
    QPushButton* notNow = buttons->addButton(languageText("btnNotNow"), QDialogButtonBox::RejectRole);
    notNow->setObjectName(QStringLiteral("notNowButton"));
    notNow->setAutoDefault(false);
    return buttons;
}

QPushButton* acceptButton(QDialogButtonBox* buttons) {
    for (QAbstractButton* button : buttons->buttons()) {
        // The first button with the accept role is returned; a box without one gives nullptr.
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}
