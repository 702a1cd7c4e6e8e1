#include "i18n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace qtTranslations {

namespace {

struct LanguageLocale {
    const char* language; // as the language menu and the settings file name it
    const char* locale;
};

// Norwegian is Bokmål ("nb"): Qt ships Nynorsk only, so Qt's texts stay in English there.
constexpr LanguageLocale locales[] = {
    {"DEUTSCH", "de"}, {"Espanol", "es"}, {"Francais", "fr"}, {"Nederlands", "nl"}, {"Norsk", "nb"},
};

std::unique_ptr<QTranslator> _installed;

} // namespace

QString localeOf(const QString& languageName) {
    for (const LanguageLocale& entry : locales) {
        if (languageName.compare(QLatin1String(entry.language), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(entry.locale);
        }
    }
    return {};
}

bool apply(const QString& languageName) {
    if (_installed) {
        QCoreApplication::removeTranslator(_installed.get());
        _installed.reset();
    }
    const QString locale = localeOf(languageName);
    if (locale.isEmpty() || QCoreApplication::instance() == nullptr) {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt_<locale>" gathers the catalogues of Qt's modules (qtbase: dialogs, buttons, printing).
    if (!translator->load(QStringLiteral("qt_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    _installed = std::move(translator);
    return true;
}

const QTranslator* installed() {
    return _installed.get();
}

} // namespace qtTranslations
