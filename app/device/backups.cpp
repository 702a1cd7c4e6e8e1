#include "device/backups.h"

#include "core/app_error.h"
#include "core/dated_files.h"
#include "core/settings_file.h"

#include <QFile>
#include <QSaveFile>

namespace backups {

namespace {
const QString extension = QStringLiteral("bin");
} // namespace

QString safeFolderName(const QString& serialNumber) {
    QString name;
    for (const QChar c : serialNumber.trimmed()) {
        if (c.isNull()) {
            continue;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : QChar('_');
    }
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

QString folderFor(const QString& serialNumber) {
    const QString programFolder = settingsFile::programFolderPath();
    return programFolder.isEmpty() ? QString() : programFolder + "/backups/" + safeFolderName(serialNumber);
}

QString keep(const QString& serialNumber, const QByteArray& image, const QDateTime& when) {
    const QString folder = folderFor(serialNumber);
    if (folder.isEmpty()) {
        throw AppError("no documents folder is known for the backups");
    }
    const QString path = datedFiles::freePath(folder, when, extension);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
        throw AppError("cannot write the backup " + path + ": " + file.errorString());
    }
    datedFiles::keepNewest(folder, extension, kept);
    return path;
}

QList<Backup> list(const QString& serialNumber) {
    const QString folder = folderFor(serialNumber);
    QList<Backup> found;
    if (folder.isEmpty()) {
        return found;
    }
    for (const QString& name : datedFiles::newestFirst(folder, extension)) {
        found << Backup{folder + '/' + name, datedFiles::stampTime(name)};
    }
    return found;
}

QByteArray load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError("cannot read the backup " + path + ": " + file.errorString());
    }
    return file.readAll();
}

} // namespace backups
