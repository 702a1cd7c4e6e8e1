/*
 * Converts between language files and their plain text: Base64 wrapped around two-key triple DES
 * in ECB mode without an IV. On encryption, padding always adds one to eight bytes; on decryption
 * it is stripped only when well formed. decodeLanguageFile trims the text, decodes the Base64,
 * decrypts and then checks the UTF-8, while encodeLanguageFile runs the reverse chain. Failures
 * raise CipherError.
 */
#include "i18n/language_cipher.h"

#include <QStringDecoder>
#include <memory>
#include <openssl/evp.h>

namespace languageCipher {
namespace {

constexpr int kBlockSize = 8;
constexpr int kKeySize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray runCipher(const QByteArray& input, const QByteArray& key, bool encrypting) {
    if (key.size() != kKeySize) {
        // EVP_des_ede_ecb takes a 16-byte key, used as two DES keys.
        throw CipherError("the language key must be 16 bytes, not " + std::to_string(key.size()));
    }
    // With OpenSSL padding turned off, only whole blocks are accepted, so this is checked first to
    // give a clear message.
    if (input.size() % kBlockSize != 0) {
        throw CipherError("cipher text length " + std::to_string(input.size()) + " is not a multiple of 8");
    }
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw CipherError("cannot create a cipher context");
    }
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_des_ede_ecb(), nullptr, keyBytes, nullptr, encrypting ? 1 : 0) !=
        1) {
        throw CipherError("triple DES is not available in this OpenSSL");
    }
    EVP_CIPHER_CTX_set_padding(context.get(), 0); // padding is handled below, with our own rule

    // One extra block leaves room for EVP_CipherFinal_ex; with padding off it writes nothing, so
    // the result is exactly input size.
    QByteArray output(input.size() + kBlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    const auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    if (EVP_CipherUpdate(context.get(), out, &written, in, static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        throw CipherError("triple DES failed");
    }
    output.resize(written + finalWritten);
    return output;
}

bool hasValidPadding(const QByteArray& data) {
    if (data.isEmpty()) {
        return false;
    }
    // The last byte gives the padding count: ending in 03 03 03 means n=3. A value of 0, or one
    // above 8 or above the length, is rejected.
    const int n = static_cast<unsigned char>(data.back());
    if (n < 1 || n > kBlockSize || n > data.size()) {
        return false;
    }
    for (int i = data.size() - n; i < data.size(); ++i) {
        if (static_cast<unsigned char>(data[i]) != n) {
            return false;
        }
    }
    return true;
}

} // namespace

QByteArray decrypt(const QByteArray& cipherText, const QByteArray& key) {
    QByteArray plain = runCipher(cipherText, key, false);
    // Without valid padding, the whole plain text is returned rather than failing.
    if (hasValidPadding(plain)) {
        plain.chop(static_cast<unsigned char>(plain.back()));
    }
    return plain;
}

QByteArray encrypt(const QByteArray& plainText, const QByteArray& key) {
    // Always 1 to 8 bytes: 13 bytes get 3 bytes of 3, and 16 bytes get 8 bytes of 8, so decrypt
    // can always strip them.
    const int padding = kBlockSize - plainText.size() % kBlockSize;
    QByteArray padded = plainText;
    padded.append(padding, static_cast<char>(padding));
    return runCipher(padded, key, true);
}

QByteArray decodeBase64Text(const QByteArray& text) {
    // trimmed removes surrounding whitespace, such as the newline encodeLanguageFile appends; any
    // other non-Base64 character fails.
    auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        throw CipherError("the language file is not valid Base64");
    }
    return *result;
}

QByteArray encodeLanguageFile(const QByteArray& plainText, const QByteArray& key) {
    return encrypt(plainText, key).toBase64() + '\n';
}

QString decodeLanguageFile(const QByteArray& fileText, const QByteArray& key) {
    const QByteArray plain = decrypt(decodeBase64Text(fileText), key);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(plain);
    // Invalid sequences are rejected here instead of being kept as replacement characters.
    if (utf8.hasError()) {
        throw CipherError("the language file is not valid UTF-8");
    }
    return text;
}

} // namespace languageCipher
