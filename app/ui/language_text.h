#pragma once

#include <QString>

// The current language's text of a key (empty when the loaded languages lack it).
QString languageText(const char* key);
