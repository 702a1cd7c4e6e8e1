#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPushButton;

// The buttons of a question over the window: `acceptKey`'s text (object name `acceptName`, the
// default, grey until the question enables it) and "btnNotNow" (notNowButton, the reject role).
QDialogButtonBox* questionButtons(const char* acceptKey, const char* acceptName);
// The accept button of questionButtons.
QPushButton* acceptButton(QDialogButtonBox* buttons);

// Gives `answered` once, whichever way the dialog closes and after it closed: with what `take`
// gives when the accept button is pressed (nothing: the dialog stays open), with `none` when
// it is rejected ("Not now", Escape).
template <class Answer>
void answerOnce(QDialog* dialog, QDialogButtonBox* buttons, std::function<std::optional<Answer>()> take,
                Answer none, std::function<void(const Answer&)> answered) {
    auto answer = std::make_shared<std::function<void(const Answer&)>>(std::move(answered));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, take, answer] {
        const std::optional<Answer> taken = take();
        if (!taken || !*answer) {
            return;
        }
        const auto give = std::exchange(*answer, nullptr);
        dialog->accept();
        give(*taken);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer, none] {
        if (const auto give = std::exchange(*answer, nullptr)) {
            give(none);
        }
    });
}
