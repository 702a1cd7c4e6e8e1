/*
 * Builds InputError messages in the current language by filling a language string's placeholders
 * with the field, the typed text and the numbers. `requireInRange` throws such a message when a
 * value falls outside its range.
 */
#include "model/input_messages.h"

#include "i18n/i18n_manager.h"

namespace inputMessages {

QString transmitterField(int rowNumber, const QString& field) {
    return I18Manager::getString("txtTransmitterField").arg(rowNumber).arg(field);
}

QString alarmTimeField(int line) {
    return I18Manager::getString("txtAlarmTimeOfLine").arg(line);
}

QString notWholeNumber(const QString& field, const QString& typed) {
    // The two-argument `arg` fills %1 and %2 in one pass, so a "%1" inside the typed text is not
    // replaced again.
    return I18Manager::getString("txtNotWholeNumber").arg(field, typed);
}

QString notHexadecimal(const QString& field, const QString& typed) {
    return I18Manager::getString("txtNotHexadecimal").arg(field, typed);
}

QString outOfRange(const QString& field, qint64 value, NumberRange range) {
    // Each chained `arg` fills the lowest-numbered placeholder still left: field, then value, then
    // lowest, then highest.
    return I18Manager::getString("txtOutOfRange").arg(field).arg(value).arg(range.lowest).arg(range.highest);
}

QString holdsNul(const QString& field) {
    return I18Manager::getString("txtHoldsNul").arg(field);
}

QString notExactlyDigits(const QString& field, const QString& typed, int digits) {
    return I18Manager::getString("txtNotExactlyDigits").arg(field, typed, QString::number(digits));
}

} // namespace inputMessages

qint64 requireInRange(const QString& field, qint64 value, NumberRange range) {
    // Both ends count as inside: for range 1..10, 10 is returned and 0 throws.
    if (!range.contains(value)) {
        throw InputError(inputMessages::outOfRange(field, value, range));
    }
    return value;
}
