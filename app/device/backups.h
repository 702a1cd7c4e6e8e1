#pragma once

#include "image/programming_file.h"
#include "store/history_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Automatic backups of the images read from devices, and of the image each confirmed write
// left on it (a written image): "<program folder>/backups/SERIAL/YYYYMMDD-HHMMSS.bin", the
// newest `kept` whole ones per device by the time in their trailers. Each is a marked
// programming file (docs/programming-file.md), written atomically and read back, so a backup is
// either whole or absent and its checksum tells a damaged one apart; backups of older versions
// are raw images (their time is their name's). A file that is no whole backup (empty, damaged,
// cut) is moved into the folder's "damaged" subfolder and never counts.
namespace backups {

inline constexpr int kept = 20;

struct Backup {
    QString path;
    QDateTime madeAt;     // when the image was read (or written), as the trailer says
    bool written = false; // a written image: what a confirmed write or restore left on the device
};

// What the kept image is.
enum class Origin { read, written };

// The serial number as a folder name: letters, digits, '-' and '_' kept, anything else as
// '_'; "unknown" when nothing is left.
QString safeFolderName(const QString& serialNumber);
// "<program folder>/backups/<safe serial>"; empty when no documents folder is known.
QString folderFor(const QString& serialNumber);

// Writes the image as the device's newest backup, marked with the serial number, the connected
// device's code and firmware version, `when` and its origin, and reads it back; only once it reads
// back whole are the files that are no whole backup moved aside and all but the newest `kept`
// removed, never the one just written. Programs sharing the folder take turns through its lock
// ("<folder>.lock"), and a second backup of the same second gets "-2", "-3"... Gives the file's
// path; AppError naming the file when it cannot be written, does not read back, or the lock is not
// taken in time (then no file is left and no older backup removed).
QString keep(const QString& serialNumber, const QByteArray& image, const QDateTime& when,
             Origin origin = Origin::read);

// Whether the file is a whole backup holding exactly this image.
bool holds(const QString& path, const QByteArray& image);

// Whether the file lies in a device's folder of backups (a write of its image is a restore).
bool isBackupFile(const QString& path);

// The device's whole backups, newest first by the time in their trailers: empty files, damaged
// marked files and raw files of a size no image has are left out.
QList<Backup> list(const QString& serialNumber);

// A backup's file: its image and, unless it is a raw one, its marks. AppError naming the file
// when it cannot be read or is damaged.
programmingFile::Contents loadFile(const QString& path);
// Keeps the backup file's image as data in the database too, for the colleagues sharing a team
// database (imageStore). AppError when the file cannot be read, StoreError when the database
// fails.
void keepInDatabase(const QString& path);

// The device's newest image: its newest backup here, or a newer one in the database (kept by a
// colleague sharing the team database); nothing when there is neither. AppError when the newest
// cannot be read.
std::optional<programmingFile::Contents> newest(const QString& serialNumber,
                                                const QString& databasePath = historyStore::databasePath());

// Whether there is an image of the device: a backup here or an image in the database.
bool hasImage(const QString& serialNumber, const QString& databasePath = historyStore::databasePath());

// The path of the device's newest image: its newest backup here, or a newer image in the
// database, first kept here as a backup of its own time (a colleague's read, so it opens and
// writes back as a restore like any backup); "" when there is neither. AppError when the image
// cannot be kept or is not marked with this device.
QString newestFile(const QString& serialNumber, const QString& databasePath = historyStore::databasePath());

// A backup's image (loadFile without the marks).
QByteArray load(const QString& path);

} // namespace backups
