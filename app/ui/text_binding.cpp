#include "ui/text_binding.h"

#include "core/text_controller.h"

#include <QLineEdit>

void bindLineEdit(QLineEdit* field, TextController& controller) {
    field->setText(controller.text());
    QObject::connect(&controller, &TextController::textChanged, field, [field](const QString& text) {
        if (field->text() != text) {
            field->setText(text);
        }
    });
    QObject::connect(field, &QLineEdit::textEdited, &controller,
                     [&controller](const QString& text) { controller.setText(text); });
}
