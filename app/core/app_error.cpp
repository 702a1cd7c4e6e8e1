/*
 * Builds errors that carry the call stack from the moment they are made, read with the C library's
 * backtrace and turned into one text line per frame.
 */
#include "core/app_error.h"

#include <QStringList>
#include <cstdlib>
#include <execinfo.h>

// Two frames are skipped, currentStackTrace itself and this constructor, so the trace begins near
// the code that raised the error.
AppError::AppError(const QString& message)
    : std::runtime_error(message.toStdString()), _stackTrace(currentStackTrace(2)) {}

QString currentStackTrace(int skipFrames) {
    constexpr int maxFrames = 48;
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) {
        return {};
    }
    QStringList lines;
    for (int i = skipFrames; i < count; ++i) {
        lines << QString::fromLocal8Bit(symbols[i]);
    }
    std::free(symbols);
    return lines.join('\n');
}
