#pragma once

#include <QString>
#include <stdexcept>

// Base of the program's own errors. It records the call stack where it was raised, so the
// global error guard and the serial-port handlers can print a useful stack trace.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message);
    const QString& stackTrace() const { return _stackTrace; }

private:
    QString _stackTrace;
};

// A libserialport (or network port) failure; the message is the library's last error.
class SerialPortError : public AppError {
public:
    using AppError::AppError;
};

// The call stack of the caller, one frame per line.
QString currentStackTrace(int skipFrames = 1);
