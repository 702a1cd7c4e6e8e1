#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>

// What the user reads of a layout field: its name in the user's language and, for a field that
// holds a choice, the text the screens show for a stored number.
struct FieldLabel {
    const char* key = nullptr; // language key of the field's name
    int number = 0;            // fills %1 of the key's text (a line or digit number); 0: none
    // The screens' text for a stored number; empty when the number is no choice of the field.
    QString (*choiceText)(quint32 stored) = nullptr;
};

// The field's name in the user's language; fallback when the key has no text (no language
// loaded).
QString shownFieldName(const FieldLabel& label, const QString& fallback);

// Stored numbers as the screens show them; empty for a number the screens have no text for.
namespace fieldChoices {

// The text of the language key at position stored of keys.
QString keyed(std::initializer_list<const char*> keys, quint32 stored);

// The transmitters editor's choice lists (empty until they were built for a language).
QString transmitterType(quint32 stored);
QString zone(quint32 stored);
QString relay(quint32 stored); // 1..3; 0 marks an unused alarm line
QString alarmType(quint32 stored);
QString notification(quint32 stored);

// Flags that store 0 for on / yes and 1 for off / no.
QString onOff(quint32 stored);
QString yesNo(quint32 stored);

} // namespace fieldChoices
