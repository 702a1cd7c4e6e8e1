#pragma once

#include "ui/language_text.h"

#include <QString>
#include <functional>

class ChoiceList;
class QComboBox;
class QLabel;
class QObject;
class QLineEdit;
class QValidator;
class QWidget;
class TextController;

// A choice box over a row's choice list with `selected` chosen (no selection when it is not
// an entry). It follows refills of the list; onChosen gets the text the user picked.
QComboBox* choiceBox(ChoiceList& list, const QString& selected,
                     const std::function<void(const QString&)>& onChosen);

// A text field bound to a text holder both ways.
QLineEdit* boundField(TextController& controller);
// A field bound to a name holder (bindNameEdit) that takes at most maxBytes of UTF-8.
QLineEdit* boundNameField(TextController& controller, int maxBytes);

// At most maxBytes of UTF-8: a character that would pass the limit is refused whole.
QValidator* utf8BytesValidator(int maxBytes, QObject* parent);

// Digits only, at most the value `highest` (one stored byte: 255).
QValidator* digitsValidator(int highest, QObject* parent);
// Hexadecimal digits of a 24-bit wireless ID, either case.
QValidator* wirelessIdValidator(QObject* parent);

// A read-only text that follows a text holder; long texts wrap.
QLabel* boundLabel(TextController& controller);

// A caption above its field.
QWidget* labelled(const QString& caption, QWidget* field);

// "images/low_battery.png" tinted red, `height` pixels high.
QLabel* lowBatteryMark(int height);

// The learn button of a row: its caption follows the row's learn caption holder.
class QPushButton;
QPushButton* learnButton(TextController& caption);
