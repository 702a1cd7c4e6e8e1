/*
 * Holds one string and emits textChanged only when setText gets a different value; an equal value
 * emits nothing.
 */
#include "core/text_controller.h"

TextController::TextController(const QString& text, QObject* parent) : QObject(parent), _text(text) {}

void TextController::setText(const QString& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    emit textChanged(_text);
}
