#include "core/console.h"

#include "core/terminal_text.h"

#include <cstdio>

namespace console {
namespace {
std::function<void(const QString&)> _sink;
}

void printLine(const QString& line) {
    if (_sink) {
        _sink(line);
        return;
    }
    // Lines quote what devices and files hold: no control character reaches the terminal.
    const QByteArray bytes = terminalLines(line).toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setSink(std::function<void(const QString&)> sink) {
    _sink = std::move(sink);
}

} // namespace console
