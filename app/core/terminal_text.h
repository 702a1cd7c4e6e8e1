#pragma once

#include <QString>

// Text from a device, a file or the user made safe to print on a terminal: every control
// character (C0, DEL and C1) is shown as "\xNN", so none of them can move the cursor, clear the
// screen or start an escape sequence. Everything else is kept as it is.
QString terminalText(const QString& text);

// As terminalText, but line feeds are kept (text of several lines).
QString terminalLines(const QString& text);
