#include "ui/text_binding.h"

#include "core/text_controller.h"

#include <QLineEdit>

namespace {

// Shows a text that does not fit from its start (a name, not its tail) and whole as a tool tip.
void showText(QLineEdit* field, const QString& text) {
    field->setText(text);
    if (!field->hasFocus()) {
        field->setCursorPosition(0);
    }
    field->setToolTip(text);
}

} // namespace

void bindLineEdit(QLineEdit* field, TextController& controller) {
    showText(field, controller.text());
    QObject::connect(&controller, &TextController::textChanged, field, [field](const QString& text) {
        if (field->text() != text) {
            showText(field, text);
        }
    });
    QObject::connect(field, &QLineEdit::textEdited, &controller,
                     [&controller](const QString& text) { controller.setText(text); });
}
