// Build-time tool: encrypts a language source into its resource form, or decrypts one back.
//   vexo_i18n_tool encrypt KEY SOURCE.xml OUT.i18n
//   vexo_i18n_tool decrypt KEY IN.i18n          (plain text to standard output)
#include "i18n/language_cipher.h"

#include <QFile>
#include <cstdio>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
}

} // namespace

int main(int argc, char** argv) {
    // With no arguments the mode is empty and matches neither branch, so the program prints the
    // usage line and exits with 2.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        // Encrypt needs exactly four arguments after the program name: mode, key, source and
        // output. The key is handed on as the raw argument bytes. All of writeAll's arguments are
        // evaluated before it opens the output, so a read or encode failure never creates or
        // truncates the output file.
        if (mode == "encrypt" && argc == 5) {
            writeAll(QString::fromLocal8Bit(argv[4]),
                     languageCipher::encodeLanguageFile(readAll(QString::fromLocal8Bit(argv[3])), argv[2]));
            return 0;
        }
        if (mode == "decrypt" && argc == 4) {
            const QByteArray plain =
                languageCipher::decodeLanguageFile(readAll(QString::fromLocal8Bit(argv[3])), argv[2])
                    .toUtf8();
            // The decrypted text is written to standard output as UTF-8 bytes, with no newline
            // added.
            std::fwrite(plain.constData(), 1, plain.size(), stdout);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexo_i18n_tool: %s\n", error.what());
        return 1;
    }
    // A wrong mode or argument count ends here. Exit code 2 keeps usage errors apart from read,
    // write or cipher failures, which exit with 1.
    std::fprintf(stderr, "usage: vexo_i18n_tool encrypt KEY SOURCE OUT | decrypt KEY FILE\n");
    return 2;
}
