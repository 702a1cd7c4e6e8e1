#include "ui/language_text.h"

#include "i18n/i18n_manager.h"

QString languageText(const char* key) {
    return I18Manager::getString(QString::fromLatin1(key));
}
