#pragma once

#include "core/app_error.h"

// A value the user typed (or a command-line edit supplied) that cannot be stored: the message
// names the transmitter or setting and the field, ready for an alert.
class InputError : public AppError {
public:
    using AppError::AppError;
};
