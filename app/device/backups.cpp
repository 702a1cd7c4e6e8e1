#include "device/backups.h"

#include "core/app_error.h"
#include "core/dated_files.h"
#include "core/file_io.h"
#include "core/settings_file.h"

namespace backups {

namespace {
const QString extension = QStringLiteral("bin");
} // namespace

QString safeFolderName(const QString& serialNumber) {
    return safeFileName(serialNumber, QStringLiteral("unknown"), Dots::replaced);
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
    writeFileAtomically(path, image);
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
    return readWholeFile(path);
}

} // namespace backups
