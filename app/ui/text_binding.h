#pragma once

class QLineEdit;
class TextController;

// Binds a field to a text holder both ways: the field shows the holder's text now and after
// every change; typing changes the holder. The binding ends with the field.
void bindLineEdit(QLineEdit* field, TextController& controller);

// The same for a device or transmitter name: the field shows the name without the spaces that
// pad it to its width in the image, so typing at its end adds to the name instead of landing
// after the padding (where the field's byte limit would cut it off). The holder keeps the
// padded text until the user edits the field.
void bindNameEdit(QLineEdit* field, TextController& controller);
