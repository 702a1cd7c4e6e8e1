#pragma once

#include <QString>

// The current language's text of a key (empty when the loaded languages lack it).
QString languageText(const char* key);

// The key's text for a count of things: the singular form "<key>One" when the count is one and
// the language has that form, the key's own text otherwise. The count is not filled in.
QString countedText(const char* key, qint64 count);
