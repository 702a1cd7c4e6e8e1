#pragma once

class QLineEdit;
class TextController;

// Binds a field to a text holder both ways: the field shows the holder's text now and after
// every change; typing changes the holder. The binding ends with the field.
void bindLineEdit(QLineEdit* field, TextController& controller);
