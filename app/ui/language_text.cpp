/*
 * Looks up display texts by key; for a count of one, countedText prefers the key's "One" form and
 * falls back to the plain key.
 */
#include "ui/language_text.h"

#include "i18n/i18n_manager.h"

QString languageText(const char* key) {
    return I18Manager::getString(QString::fromLatin1(key));
}

QString countedText(const char* key, qint64 count) {
    if (count == 1) {
        const QString singular = I18Manager::getString(QString::fromLatin1(key) + QStringLiteral("One"));
        if (!singular.isEmpty()) {
            return singular;
        }
    }
    return languageText(key);
}
