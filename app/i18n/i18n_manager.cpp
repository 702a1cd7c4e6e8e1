/*
 * Loads an encrypted language resource, decrypts it with the build's key, and merges the text of
 * each "data" element into one process-wide hash that the static getters read. readFileContent
 * drives the chain: loadAsset, then loadFileText, which decodes, calls parseDocument and then
 * loadMap. It falls back to English once. The i18n namespace holds the current manager and
 * replaces it at each switch. Because the map is static, replacing a manager never clears texts.
 */
#include "i18n/i18n_manager.h"

#include "build_settings.h"
#include "core/app_error.h"
#include "core/console.h"
#include "core/scheduler.h"
#include "i18n/language_cipher.h"

#include <QFile>
#include <QXmlStreamReader>

QHash<QString, QString>& I18Manager::xmlMap() {
    // A function-local static, so every manager shares one map, created on first use.
    static QHash<QString, QString> map;
    return map;
}

QString I18Manager::resourcePath(const QString& languageName) {
    // For example "english" gives ":/res/ENGLISH.i18n"; callers use mid(2) to drop ":/" in
    // messages.
    return ":/res/" + languageName.toUpper() + ".i18n";
}

QString I18Manager::loadAsset(const QString& languageName) {
    QFile file(resourcePath(languageName));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError("Unable to load asset: " + resourcePath(languageName).mid(2));
    }
    return QString::fromUtf8(file.readAll());
}

QList<I18Manager::DataElement> I18Manager::parseDocument(const QString& xml) {
    QList<DataElement> elements;
    // Kept in step with the open elements: each EndElement pops one entry. Text is appended to
    // every open data element, so a data element nested in another adds its text to both.
    QList<int> open; // per open element: index of its data element, or -1
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("data")) {
                const auto attributes = reader.attributes();
                // hasAttribute keeps a missing name apart from an empty one; loadMap relies on
                // this.
                elements.append({attributes.hasAttribute("name"), attributes.value("name").toString(), {}});
                open.append(elements.size() - 1);
            } else {
                open.append(-1);
            }
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            for (int index : std::as_const(open)) {
                if (index >= 0) {
                    elements[index].text += reader.text();
                }
            }
            break;
        default:
            break;
        }
    }
    // Checked after the loop, so a malformed document returns no elements at all.
    if (reader.hasError()) {
        throw AppError(QString("The language file is not valid XML (line %1): %2")
                           .arg(reader.lineNumber())
                           .arg(reader.errorString()));
    }
    return elements;
}

namespace {
const QString fallbackLanguage = QStringLiteral("English");
}

QString I18Manager::readFileContent(const QString& languageName) {
    QString reason;
    try {
        const QString text = loadAsset(languageName);
        console::printLine(QString("Language file %1: %2 characters")
                               .arg(resourcePath(languageName).mid(2))
                               .arg(text.size()));
        loadFileText(text);
        return text;
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    // The case-insensitive match ends the recursion: the second call is always English.
    if (languageName.compare(fallbackLanguage, Qt::CaseInsensitive) == 0) {
        console::printLine("Error :  " + reason);
        return {};
    }
    // Without texts the window has no menu, captions or buttons to mend the setting from.
    console::printLine(QString("The language \"%1\" is unknown or unreadable (%2); %3 is used")
                           .arg(languageName, reason, fallbackLanguage));
    return readFileContent(fallbackLanguage);
}

void I18Manager::loadFileText(const QString& fileText) {
    // When decoding or parsing throws, neither _xmlDocument nor the map is touched.
    const QString xml = languageCipher::decodeLanguageFile(fileText.toUtf8(), buildSettings::languageFileKey);
    _xmlDocument = parseDocument(xml);
    loadMap();
}

void I18Manager::loadMap() {
    if (!_xmlDocument) {
        return;
    }
    auto& map = xmlMap();
    for (const DataElement& element : std::as_const(*_xmlDocument)) {
        // return, not continue: elements after an unnamed one are skipped, while those before it
        // stay inserted.
        if (!element.hasName) {
            return;
        }
        map.insert(element.name, element.text);
    }
}

QString I18Manager::getString(const QString& key) {
    return xmlMap().value(key);
}

QString I18Manager::getStringOr(const QString& key, const QString& fallback) {
    const QString text = getString(key);
    // An empty text also counts as missing, so a key stored as "" gives the fallback.
    return text.isEmpty() ? fallback : text;
}

QString I18Manager::keyByValue(const TextToNumberMap& map, int value) {
    QString found;
    // There is no break, so the last match wins: with ("A",1),("B",1), value 1 gives "B".
    for (const auto& [text, number] : map) {
        if (number == value) {
            found = text;
        }
    }
    return found;
}

namespace i18n {
namespace {
std::shared_ptr<I18Manager> _current = std::make_shared<I18Manager>();
}

void startLoading(const QString& languageName, std::function<void()> done) {
    auto manager = std::make_shared<I18Manager>();
    // The posted task captures the manager, so it outlives being replaced by a later switch before
    // the task runs.
    _current = manager;
    scheduler().post([manager, languageName, done = std::move(done)]() {
        manager->readFileContent(languageName);
        if (done) {
            done();
        }
    });
}

void load(const QString& languageName) {
    auto manager = std::make_shared<I18Manager>();
    _current = manager;
    manager->readFileContent(languageName);
}

} // namespace i18n
