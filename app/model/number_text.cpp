/*
 * Parses signed decimal or hexadecimal text into a 64-bit value, checking every character before
 * Qt's conversion runs.
 */
#include "model/number_text.h"

namespace {

std::optional<qint64> parseWhole(const QString& text, int base) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QChar first = trimmed.front();
    const int digitsStart = (first == '+' || first == '-') ? 1 : 0;
    // A sign with no digits after it, such as "-", gives no value.
    if (digitsStart == trimmed.size()) {
        return std::nullopt;
    }
    for (int i = digitsStart; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // `isDigit` also accepts non-ASCII digits, so only code points below 128 count.
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hexLetter = base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!digit && !hexLetter) {
            return std::nullopt;
        }
    }
    bool ok = false;
    // `toLongLong` reports failure on overflow, so a number beyond 64 bits ends here; " -1F " in
    // base 16 gives -31.
    const qint64 value = trimmed.toLongLong(&ok, base);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<qint64> parseDecimal(const QString& text) {
    return parseWhole(text, 10);
}

std::optional<qint64> parseHexadecimal(const QString& text) {
    return parseWhole(text, 16);
}
