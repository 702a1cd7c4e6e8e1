// The language-file reader. The first input byte picks what the rest is: odd, the text of a
// language file as it lies in the resources (Base64 of the cipher text); even, the XML inside,
// which is encrypted with the build's key first so the reader's XML stage sees it.
// Properties: encrypting and decrypting gives the text back; a file that loads fills the text
// map with exactly its named elements up to the first one without a name (last one wins).
#include "fuzz_support.h"

#include "build_settings.h"
#include "i18n/i18n_manager.h"
#include "i18n/language_cipher.h"

#include <QHash>
#include <exception>

namespace {

const QByteArray key(buildSettings::languageFileKey);

QHash<QString, QString> expectedMap(const QList<I18Manager::DataElement>& elements) {
    QHash<QString, QString> map;
    for (const auto& element : elements) {
        if (!element.hasName) {
            break;
        }
        map.insert(element.name, element.text);
    }
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    if (size == 0) {
        return 0;
    }
    QByteArray fileText = fuzzSupport::bytesOf(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        const QByteArray xml = fileText;
        fileText = languageCipher::encodeLanguageFile(xml, key);
        FUZZ_CHECK(languageCipher::decrypt(languageCipher::decodeBase64Text(fileText), key) == xml);
    }

    I18Manager::xmlMap().clear();
    I18Manager manager;
    try {
        manager.loadFileText(QString::fromUtf8(fileText));
    } catch (const std::exception&) {
        FUZZ_CHECK(I18Manager::xmlMap().isEmpty()); // a file that fails changes nothing
        return 0;
    }
    FUZZ_CHECK(manager.xmlDocument().has_value());
    FUZZ_CHECK(I18Manager::xmlMap() == expectedMap(*manager.xmlDocument()));
    return 0;
}
