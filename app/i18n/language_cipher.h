#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// Language files are Base64 text of a two-key triple-DES (EDE, ECB) ciphertext of UTF-8 XML.
// The key is 16 bytes: bytes 0..7 are key 1, bytes 8..15 key 2, and key 3 equals key 1.
namespace languageCipher {

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decrypts whole 8-byte blocks and removes PKCS #5 padding only when it is a valid run
// (last byte n in 1..8 and the last n bytes all n); otherwise the bytes stay as they are.
// Throws CipherError for a key that is not 16 bytes or a length that is not a multiple of 8.
QByteArray decrypt(const QByteArray& cipherText, const QByteArray& key);

// Pads with PKCS #5 (always 1..8 bytes) and encrypts.
QByteArray encrypt(const QByteArray& plainText, const QByteArray& key);

// Trims white space at both ends and decodes strict Base64; throws CipherError on any bad character.
QByteArray decodeBase64Text(const QByteArray& text);

// Base64 text of the encrypted plain text, on one line with a final line feed.
QByteArray encodeLanguageFile(const QByteArray& plainText, const QByteArray& key);

// Base64 decode, decrypt and strict UTF-8 decode; throws CipherError on any failure.
QString decodeLanguageFile(const QByteArray& fileText, const QByteArray& key);

} // namespace languageCipher
