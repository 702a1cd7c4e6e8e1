#include "device/backups.h"

#include "core/app_error.h"
#include "core/dated_files.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/settings_file.h"
#include "device/file_kinds.h"
#include "image/image_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!QDir().mkpath(folder)) {
        throw AppError("cannot create the folder " + folder);
    }
    programmingFile::Marks marks = fileKinds::connectedMarks();
    marks.serialNumber = serialNumber;
    marks.savedAt = when;
    // Programs reading the same device at once take turns: each gets a name of its own, and one's
    // pruning never removes what another is writing.
    const FileLock lock(folder);
    const QString path = datedFiles::freePath(folder, when, extension);
    try {
        writeFileAtomically(path, programmingFile::compose(image, marks));
    } catch (const FileError&) {
        QFile::remove(path); // the name claimed, empty
        throw;
    }
    datedFiles::keepNewest(folder, extension, kept);
    return path;
}

bool isBackupFile(const QString& path) {
    const QString programFolder = settingsFile::programFolderPath();
    if (programFolder.isEmpty() || path.isEmpty()) {
        return false;
    }
    const QFileInfo file(path);
    const QString backupsFolder = QFileInfo(programFolder + "/backups").canonicalFilePath();
    const QString deviceFolder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return file.isFile() && !backupsFolder.isEmpty() &&
           QFileInfo(deviceFolder).absolutePath() == backupsFolder;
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
