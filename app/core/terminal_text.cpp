/*
 * Escapes control characters (C0, DEL, C1) as \xNN so the text cannot steer a terminal; the two
 * entry points differ only in whether line feeds pass through.
 */
#include "core/terminal_text.h"

namespace {

bool isControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

QString escaped(const QString& text, bool keepLineFeeds) {
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c) || (keepLineFeeds && c == '\n')) {
            safe += c;
        } else {
            // Upper-case hex, padded to two digits: a bell (code 7) gives \x07 and ESC gives \x1B.
            safe += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
        }
    }
    return safe;
}

} // namespace

QString terminalText(const QString& text) {
    return escaped(text, false);
}

QString terminalLines(const QString& text) {
    return escaped(text, true);
}
