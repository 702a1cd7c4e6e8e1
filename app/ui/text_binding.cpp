/*
 * Binds a line edit to a TextController both ways through a display transform, either identity or
 * trailing-space trimming. The field is rewritten only when the transformed texts differ, so the
 * echo of the user's own edit leaves the cursor where it is.
 */
#include "ui/text_binding.h"

#include "core/text_controller.h"

#include <QLineEdit>

namespace {

// Shows a text that does not fit from its start (a name, not its tail) and whole as a tool tip.
void showText(QLineEdit* field, const QString& text) {
    field->setText(text);
    // Only a field without focus jumps to its start; one being typed in keeps its cursor.
    if (!field->hasFocus()) {
        field->setCursorPosition(0);
    }
    field->setToolTip(text);
}

} // namespace

namespace {

using Shown = QString (*)(const QString&);

QString unchanged(const QString& text) {
    return text;
}

QString withoutTrailingSpaces(const QString& text) {
    qsizetype end = text.size();
    // Only spaces count; tabs and other whitespace stay.
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

void bind(QLineEdit* field, TextController& controller, Shown shown) {
    showText(field, shown(controller.text()));
    QObject::connect(&controller, &TextController::textChanged, field, [field, shown](const QString& text) {
        if (shown(field->text()) != shown(text)) {
            showText(field, shown(text));
        }
    });
    QObject::connect(field, &QLineEdit::textEdited, &controller,
                     [&controller](const QString& text) { controller.setText(text); });
}

} // namespace

void bindLineEdit(QLineEdit* field, TextController& controller) {
    bind(field, controller, unchanged);
}

void bindNameEdit(QLineEdit* field, TextController& controller) {
    bind(field, controller, withoutTrailingSpaces);
}
