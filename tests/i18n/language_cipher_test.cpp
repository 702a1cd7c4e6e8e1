#include "i18n/language_cipher.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace languageCipher;

namespace {
const QByteArray key = VEXO_TEST_I18N_KEY;
}

TEST(LanguageCipher, RoundTripsEveryLengthAroundABlock) {
    for (int length = 0; length <= 17; ++length) {
        const QByteArray plain(length, 'x');
        const QByteArray cipher = encrypt(plain, key);
        EXPECT_EQ(cipher.size() % 8, 0);
        EXPECT_GT(cipher.size(), plain.size()) << "a full padding block follows whole blocks";
        EXPECT_EQ(decrypt(cipher, key), plain) << "length " << length;
    }
}

TEST(LanguageCipher, MatchesTheStandardTwoKeyTripleDes) {
    // Two-key EDE is three-key EDE with key 3 = key 1: OpenSSL's des-ede3 on the extended key
    // must give the same cipher text.
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    const QByteArray plain = "<data name=\"frm_home\">Home</data>";
    const QByteArray extendedKey = key + key.left(8);
    QProcess process;
    process.start(openssl, {"enc", "-des-ede3", "-e", "-K", QString::fromLatin1(extendedKey.toHex())});
    process.write(plain);
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.readAllStandardOutput(), encrypt(plain, key));
}

TEST(LanguageCipher, KeepsBytesThatAreNotAValidPadding) {
    // Encrypt whole blocks without padding by stripping the padding block that encrypt adds.
    const QByteArray blocks[] = {
        QByteArray("ABCDEFG") + char(2), // last byte 2, but the byte before is not 2
        QByteArray("ABCDEFGH"),          // last byte far above 8
        QByteArray("ABCDEFG") + char(0), // zero is never a padding length
    };
    for (const QByteArray& block : blocks) {
        const QByteArray cipher = encrypt(block, key).left(8);
        EXPECT_EQ(decrypt(cipher, key), block);
    }
    const QByteArray validRun = QByteArray("ABCDE") + QByteArray(3, char(3));
    EXPECT_EQ(decrypt(encrypt(validRun, key).left(8), key), "ABCDE");
}

TEST(LanguageCipher, RejectsBrokenFiles) {
    const QByteArray good = encodeLanguageFile("<r/>", key);
    EXPECT_EQ(decodeLanguageFile("  \n" + good + " \r\n", key), "<r/>") << "white space around is ignored";

    const QByteArray notBase64 = "@@@@not base64@@@@";
    const QByteArray truncated = good.left(good.size() - 6); // cuts into the last block
    const QByteArray wrongLength = QByteArray(12, 'A').toBase64();
    const QByteArray badUtf8 = encodeLanguageFile("caf\xC3", key);
    for (const QByteArray& file : {notBase64, truncated, wrongLength, badUtf8}) {
        EXPECT_THROW(decodeLanguageFile(file, key), CipherError) << file.constData();
    }
    EXPECT_THROW(decrypt(QByteArray(8, 'a'), "short"), CipherError);
}
