#pragma once

#include "image/programming_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Automatic backups of the images read from devices: "<program folder>/backups/SERIAL/
// YYYYMMDD-HHMMSS.bin", the newest `kept` per device. Each is a marked programming file
// (docs/programming-file.md), written atomically, so a backup is either whole or absent and
// its checksum tells a damaged one apart; backups of older versions are raw images.
namespace backups {

inline constexpr int kept = 20;

struct Backup {
    QString path;
    QDateTime madeAt; // local time of the read
};

// The serial number as a folder name: letters, digits, '-' and '_' kept, anything else as
// '_'; "unknown" when nothing is left.
QString safeFolderName(const QString& serialNumber);
// "<program folder>/backups/<safe serial>"; empty when no documents folder is known.
QString folderFor(const QString& serialNumber);

// Writes the image as the device's newest backup, marked with the serial number, the connected
// device's code and firmware version and `when`; only once it is safely written are all but the
// newest `kept` removed. Programs sharing the folder take turns through its lock ("<folder>.lock"),
// and a second backup of the same second gets "-2", "-3"... Gives the file's path; AppError naming
// the file when it cannot be written or the lock not taken in time (then no file is left and no
// older backup removed).
QString keep(const QString& serialNumber, const QByteArray& image, const QDateTime& when);

// Whether the file lies in a device's folder of backups (a write of its image is a restore).
bool isBackupFile(const QString& path);

// The device's whole backups, newest first: empty files, damaged marked files and raw files of
// a size no image has are left out.
QList<Backup> list(const QString& serialNumber);

// A backup's file: its image and, unless it is a raw one, its marks. AppError naming the file
// when it cannot be read or is damaged.
programmingFile::Contents loadFile(const QString& path);
// A backup's image (loadFile without the marks).
QByteArray load(const QString& path);

} // namespace backups
