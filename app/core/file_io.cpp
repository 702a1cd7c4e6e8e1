#include "core/file_io.h"

#include "core/platform_services.h"

#include <QFile>
#include <QSaveFile>

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(QString("%1: %2").arg(path, reason));
    }
    if (!file.commit()) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

QString withExtension(const QString& path, const QString& extension) {
    const QString suffix = "." + extension;
    return path.endsWith(suffix, Qt::CaseSensitive) ? path : path + suffix;
}

QString safeFileName(const QString& text, const QString& fallback, Dots dots) {
    QString safe;
    for (const QChar character : text.trimmed()) {
        const char16_t code = character.unicode();
        if (code == 0) {
            continue;
        }
        const bool letterOrDigit = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                                   (code >= '0' && code <= '9');
        const bool kept = letterOrDigit || code == '-' || code == '_' || (code == '.' && dots == Dots::kept);
        safe += kept ? character : QChar('_');
    }
    return safe.isEmpty() ? fallback : safe;
}

QString suggestedFilePath(const QString& baseName, const QString& extension) {
    const QString name = safeFileName(baseName) + "." + extension;
    const QString folder = platform::documentsFolder().path();
    return folder.isEmpty() ? name : folder + "/" + name;
}
