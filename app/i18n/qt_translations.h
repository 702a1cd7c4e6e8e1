#pragma once

#include <QString>

class QTranslator;

// Qt's own texts (the file chooser, the print dialog, the standard buttons) in the program's
// language, from the translation catalogues installed with Qt (Debian: qt6-translations-l10n).
// UI thread only.
namespace qtTranslations {

// The locale name of Qt's catalogue for a language of the program ("DEUTSCH" -> "de"); empty
// for English and for names the program does not know.
QString localeOf(const QString& languageName);

// Replaces the installed translator with the catalogue of that language. Where Qt has none
// (or it is not installed), no translator stays installed and Qt's texts are in English.
// True when a catalogue was loaded.
bool apply(const QString& languageName);

// The translator installed by apply; nullptr while Qt's texts are in English.
const QTranslator* installed();

} // namespace qtTranslations
