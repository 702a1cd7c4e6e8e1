#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Texts in an ordered map to the numbers they stand for (the choice lists of the editor).
using TextToNumberMap = std::vector<std::pair<QString, int>>;

// Loads a language file from the resources ("res/<NAME>.i18n"), decrypts it and fills the
// text map shared by all managers. Loading only adds or replaces entries: keys that a new
// language lacks keep the text of the language loaded before. UI thread only.
class I18Manager {
public:
    // One "data" element of a language document, in document order.
    struct DataElement {
        bool hasName = false;
        QString name;
        QString text; // all text and CDATA inside the element, joined unchanged
    };

    // Loads, decrypts and parses the language and fills the map. Gives the raw resource text.
    // A language that is unknown or cannot be read falls back to English, with one console
    // line; when English fails too, "" after printing the error (the map stays as it was).
    QString readFileContent(const QString& languageName);

    // Decrypts and parses the text of a language file and fills the map. Throws on any
    // failure, before the map is touched.
    void loadFileText(const QString& fileText);

    // Walks the parsed document and fills the map; an element without "name" ends the walk.
    void loadMap();

    const std::optional<QList<DataElement>>& xmlDocument() const { return _xmlDocument; }

    // The resource text of "res/" + upper-cased name + ".i18n"; throws AppError when missing.
    static QString loadAsset(const QString& languageName);
    static QString resourcePath(const QString& languageName);

    // The data elements of an XML document at any depth; throws AppError on malformed XML.
    static QList<DataElement> parseDocument(const QString& xml);

    // The text of exactly this key, or "" when there is none. Never fails.
    static QString getString(const QString& key);
    // The text of the key, or fallback when no language holds it (nothing loaded yet, or the
    // command line, which loads no language for its messages).
    static QString getStringOr(const QString& key, const QString& fallback);
    // The last text in the map's order whose number is value, or "".
    static QString keyByValue(const TextToNumberMap& map, int value);

    static QHash<QString, QString>& xmlMap();

private:
    std::optional<QList<DataElement>> _xmlDocument;
};

namespace i18n {

// The text of the key in the current language, "" when it has none.
inline QString text(const char* key) {
    return I18Manager::getString(QString::fromLatin1(key));
}
// The text of the key, or the fallback when no language holds it.
inline QString text(const char* key, const char* fallback) {
    return I18Manager::getStringOr(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// The current manager is replaced at each language switch.

// Makes a new manager current and loads the language at the next turn of the event loop,
// without waiting; then calls done (may be empty).
void startLoading(const QString& languageName, std::function<void()> done = {});
// Makes a new manager current and loads the language now (a few milliseconds: the file is a
// resource), so what is built next shows its texts.
void load(const QString& languageName);

} // namespace i18n
