#pragma once

#include "core/app_error.h"

#include <QString>

// A value the user typed (or a command-line edit supplied) that cannot be stored: the message
// names the transmitter or setting and the field, ready for an alert.
class InputError : public AppError {
public:
    using AppError::AppError;
};

// The whole numbers a stored field accepts, both ends included.
struct NumberRange {
    qint64 lowest;
    qint64 highest;
    bool contains(qint64 value) const { return value >= lowest && value <= highest; }
};

// Messages of InputError in the current language; `field` is the field's name as shown.
namespace inputMessages {

// "Transmitter N, FIELD" (N counted from 1).
QString transmitterField(int rowNumber, const QString& field);
QString alarmTimeField(int line); // line counted from 1
QString notWholeNumber(const QString& field, const QString& typed);
QString notHexadecimal(const QString& field, const QString& typed);
QString outOfRange(const QString& field, qint64 value, NumberRange range);
QString holdsNul(const QString& field);
QString notExactlyDigits(const QString& field, const QString& typed, int digits);

} // namespace inputMessages

// The value when it lies in the range; InputError naming the field and the range otherwise.
qint64 requireInRange(const QString& field, qint64 value, NumberRange range);
