#include "device/backups.h"

#include "core/app_error.h"
#include "core/dated_files.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "device/file_kinds.h"
#include "image/image_fields.h"

namespace backups {

namespace {
const QString extension = QStringLiteral("bin");

// A marked backup whose checksum holds, or a raw one (from an older version) of an image's size.
bool isWhole(const QString& path) {
    try {
        const programmingFile::Contents contents = loadFile(path);
        return contents.marks || !fileKinds::kindsOfSize(contents.image.size()).empty();
    } catch (const AppError&) {
        return false;
    }
}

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
    programmingFile::Marks marks = fileKinds::connectedMarks();
    marks.serialNumber = serialNumber;
    marks.savedAt = when;
    writeFileAtomically(path, programmingFile::compose(image, marks));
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
        const QString path = folder + '/' + name;
        if (isWhole(path)) {
            found << Backup{path, datedFiles::stampTime(name)};
        }
    }
    return found;
}

programmingFile::Contents loadFile(const QString& path) {
    const QByteArray bytes = readWholeFile(path);
    try {
        return programmingFile::parse(bytes);
    } catch (const CodecError& error) {
        throw AppError(QString("%1: %2").arg(path, QString::fromUtf8(error.what())));
    }
}

QByteArray load(const QString& path) {
    return loadFile(path).image;
}

} // namespace backups
