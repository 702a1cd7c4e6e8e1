#include "device/backups.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/dated_files.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/settings_file.h"
#include "device/file_kinds.h"
#include "image/image_fields.h"
#include "kind/device_identity.h"
#include "store/image_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace backups {

namespace {
const QString extension = QStringLiteral("bin");
const QString damagedFolder = QStringLiteral("damaged");

// A dated file of the folder as far as its contents tell: whole (a marked backup whose checksum
// holds, or a raw one of an image's size from an older version) or not.
struct Found {
    Backup backup;
    bool whole = false;
};

Found examine(const QString& folder, const QString& name) {
    Found found;
    found.backup.path = folder + '/' + name;
    try {
        const programmingFile::Contents contents = loadFile(found.backup.path);
        if (contents.marks && contents.marks->savedAt.isValid()) {
            found.backup.madeAt = contents.marks->savedAt;
            found.backup.written = contents.marks->written;
            found.whole = true;
        } else if (!contents.marks && !fileKinds::kindsOfSize(contents.image.size()).empty()) {
            found.backup.madeAt = datedFiles::stampTime(name);
            found.whole = true;
        }
    } catch (const AppError&) {
    }
    return found;
}

// The folder's dated files, the whole ones newest first by their trailers' times (the name's
// order where the times are equal), then the others.
std::vector<Found> examineAll(const QString& folder) {
    std::vector<Found> all;
    for (const QString& name : datedFiles::newestFirst(folder, extension)) {
        all.push_back(examine(folder, name));
    }
    std::stable_sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
        if (a.whole != b.whole) {
            return a.whole;
        }
        return a.whole && a.backup.madeAt > b.backup.madeAt;
    });
    return all;
}

// Moves the file into the folder's "damaged" subfolder under a name of its own there; a file
// that cannot be moved stays where it is (it is never deleted).
void setAside(const QString& folder, const QString& path) {
    const QString aside = folder + '/' + damagedFolder;
    if (!QDir().mkpath(aside)) {
        return;
    }
    const QString name = QFileInfo(path).fileName();
    QString target = aside + '/' + name;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = QString("%1/%2-%3").arg(aside).arg(n).arg(name);
    }
    QFile::rename(path, target);
}

// Under the folder's lock, after `newest` was written whole: what is no whole backup moves
// aside, and of the whole ones the newest `kept` stay, `newest` always among them.
void prune(const QString& folder, const QString& newest) {
    int left = kept - 1;
    for (const Found& found : examineAll(folder)) {
        if (!found.whole) {
            setAside(folder, found.backup.path);
        } else if (found.backup.path != newest && left-- <= 0) {
            QFile::remove(found.backup.path);
        }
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

QString keep(const QString& serialNumber, const QByteArray& image, const QDateTime& when, Origin origin) {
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
    marks.written = origin == Origin::written;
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
    if (!holds(path, image)) {
        setAside(folder, path);
        throw AppError("the backup " + path + " does not read back as written");
    }
    prune(folder, path);
    return path;
}

bool holds(const QString& path, const QByteArray& image) {
    try {
        const programmingFile::Contents contents = loadFile(path);
        return contents.marks.has_value() && contents.image == image;
    } catch (const AppError&) {
        return false;
    }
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
    for (const Found& file : examineAll(folder)) {
        if (file.whole) {
            found << file.backup;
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

void keepInDatabase(const QString& path) {
    const QByteArray bytes = readWholeFile(path);
    programmingFile::Contents contents;
    try {
        contents = programmingFile::parse(bytes);
    } catch (const CodecError& error) {
        throw AppError(QString("%1: %2").arg(path, QString::fromUtf8(error.what())));
    }
    if (!contents.marks) {
        throw AppError(path + " is no marked backup");
    }
    const programmingFile::Marks& marks = *contents.marks;
    imageStore::keep({marks.serialNumber.trimmed(), deviceTypeKey(identityForCode(marks.deviceCode).type),
                      marks.savedAt.toString("yyyy-MM-ddTHH:mm:ss"), programmingFile::crc32(contents.image),
                      marks.written, bytes});
}

namespace {

// The device's newest image: its newest backup file here, or a newer image in the database.
struct Newest {
    std::optional<QString> file;
    std::optional<imageStore::StoredImage> stored;
    QDateTime storedAt;
};

Newest newestOf(const QString& serialNumber, const QString& databasePath) {
    Newest newest;
    const QList<Backup> files = list(serialNumber);
    std::optional<imageStore::StoredImage> stored;
    try {
        stored = imageStore::newest(serialNumber, databasePath);
    } catch (const AppError& error) {
        console::printLine("Images in the database not looked at: " + QString::fromUtf8(error.what()));
    }
    const QDateTime storedAt =
        stored ? QDateTime::fromString(stored->taken, "yyyy-MM-ddTHH:mm:ss") : QDateTime();
    if (!files.isEmpty() && (!storedAt.isValid() || files.first().madeAt.secsTo(storedAt) <= 0)) {
        newest.file = files.first().path;
    } else if (stored) {
        newest.stored = std::move(stored);
        newest.storedAt = storedAt;
    }
    return newest;
}

programmingFile::Contents parseStored(const QString& serialNumber, const imageStore::StoredImage& stored) {
    try {
        return programmingFile::parse(stored.data);
    } catch (const CodecError& error) {
        throw AppError(QString("the image of %1 of %2 in the database: %3")
                           .arg(serialNumber, stored.taken, QString::fromUtf8(error.what())));
    }
}

} // namespace

std::optional<programmingFile::Contents> newest(const QString& serialNumber, const QString& databasePath) {
    const Newest found = newestOf(serialNumber, databasePath);
    if (found.file) {
        return loadFile(*found.file);
    }
    if (!found.stored) {
        return std::nullopt;
    }
    return parseStored(serialNumber, *found.stored);
}

bool hasImage(const QString& serialNumber, const QString& databasePath) {
    const Newest found = newestOf(serialNumber, databasePath);
    return found.file.has_value() || found.stored.has_value();
}

QString newestFile(const QString& serialNumber, const QString& databasePath) {
    const Newest found = newestOf(serialNumber, databasePath);
    if (found.file) {
        return *found.file;
    }
    if (!found.stored) {
        return {};
    }
    // A colleague's image: kept here as a backup of its own time, so it opens, and writes back
    // as a restore, like any other.
    const programmingFile::Contents contents = parseStored(serialNumber, *found.stored);
    if (!contents.marks || !found.storedAt.isValid() ||
        contents.marks->serialNumber.trimmed() != serialNumber.trimmed()) {
        throw AppError(QString("the image of %1 of %2 in the database is not marked with that device")
                           .arg(serialNumber, found.stored->taken));
    }
    const QString folder = folderFor(serialNumber);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        throw AppError("cannot create the folder " + folder);
    }
    const FileLock lock(folder);
    const QString path = datedFiles::freePath(folder, found.storedAt, extension);
    try {
        writeFileAtomically(path, found.stored->data);
    } catch (const FileError&) {
        QFile::remove(path);
        throw;
    }
    if (!holds(path, contents.image)) {
        setAside(folder, path);
        throw AppError("the backup " + path + " does not read back as written");
    }
    prune(folder, path);
    return path;
}

} // namespace backups
