#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Automatic backups of the images read from devices: "<program folder>/backups/SERIAL/
// YYYYMMDD-HHMMSS.bin", the newest `kept` per device. Files are written atomically.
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

// Writes the image as the device's newest backup and removes all but the newest `kept`.
// Gives the file's path; AppError naming the file when it cannot be written.
QString keep(const QString& serialNumber, const QByteArray& image, const QDateTime& when);

// The device's backups, newest first.
QList<Backup> list(const QString& serialNumber);

// A backup's bytes; AppError naming the file when it cannot be read.
QByteArray load(const QString& path);

} // namespace backups
