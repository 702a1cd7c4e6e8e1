#pragma once

#include <QString>
#include <optional>

// Whole numbers typed into text fields: surrounding white space is ignored, an optional sign
// may lead, then at least one digit of the base and nothing else ("0x" is no hex prefix).
// Empty text and numbers beyond 64 bits give no value.
std::optional<qint64> parseDecimal(const QString& text);
std::optional<qint64> parseHexadecimal(const QString& text);
