/*
 * Tells who holds or may open a serial device from system files: UUCP lock files, /proc/PID/comm,
 * /proc/locks and the device file's group. Every read is capped in size, and a holder is shown as
 * command name and process number; lockPort is the only function that takes anything, a
 * non-blocking exclusive flock on the caller's descriptor.
 */
#include "link/port_holders.h"

#include <QFile>
#include <cerrno>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace portHolders {

namespace {

// A lock file or /proc entry is tiny; nothing larger is read.
constexpr qint64 smallFileLimit = 4096;

// /proc/locks grows with the machine's locks: read up to this much of it.
constexpr qint64 locksFileLimit = 1 << 20;

// Empty when the file cannot be opened; longer files are cut at limit, so /proc/locks entries past
// 1 MiB go unseen.
QByteArray readSmallFile(const QString& path, qint64 limit = smallFileLimit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(limit);
}

bool processRuns(long long pid) {
    // Signal 0 only probes: success or EPERM (another user's process) means the process exists;
    // numbers of zero or below would address process groups.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString holderText(long long pid) {
    const QString name = programName(pid);
    // "PID 4242" when the command name cannot be read.
    return name.isEmpty() ? QStringLiteral("PID %1").arg(pid)
                          : QStringLiteral("%1, PID %2").arg(name).arg(pid);
}

} // namespace

QString programName(long long pid) {
    return QString::fromLocal8Bit(readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
}

QString lockFileHolder(const QString& portName, const QStringList& lockFolders) {
    // "/dev/ttyUSB0" gives "ttyUSB0"; a name ending in '/' leaves nothing to look for.
    const QString baseName = portName.section('/', -1);
    if (baseName.isEmpty()) {
        return {};
    }
    for (const QString& folder : lockFolders) {
        const QByteArray content = readSmallFile(folder + "/LCK.." + baseName);
        bool ok = false;
        const long long pid = content.trimmed().toLongLong(&ok);
        // Text that is not a decimal number, this process and ended processes are skipped; the
        // first live holder wins.
        if (ok && pid != getpid() && processRuns(pid)) {
            return holderText(pid);
        }
    }
    return {};
}

bool lockPort(int descriptor, const QString& portName, QString& holder) {
    holder.clear();
    // Only EWOULDBLOCK means another lock exists; any other failure of flock lets the open go on.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        return true;
    }
    struct stat device {};
    const QByteArray path = portName.toLocal8Bit();
    if (stat(path.constData(), &device) != 0) {
        return false;
    }
    // Lines like "1: FLOCK  ADVISORY  WRITE 4242 00:05:1043 0 EOF"; the device is major:minor
    // of the file system holding the inode, in hexadecimal.
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(major(device.st_dev), 2, 16, QChar('0'))
                               .arg(minor(device.st_dev), 2, 16, QChar('0'))
                               .arg(device.st_ino);
    const QList<QByteArray> lines = readSmallFile(QStringLiteral("/proc/locks"), locksFileLimit).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && QString::fromLatin1(fields.at(5)) == wanted) {
            const long long pid = fields.at(4).toLongLong();
            // This process's own entries are skipped; when no other holder is found the port still
            // counts as locked, with an empty holder.
            if (pid != getpid()) {
                holder = holderText(pid);
                return false;
            }
        }
    }
    return false;
}

QString accessGroup(const QString& portName) {
    struct stat device {};
    const QByteArray path = portName.toLocal8Bit();
    if (stat(path.constData(), &device) == 0 && device.st_gid != 0 &&
        (device.st_mode & (S_IRGRP | S_IWGRP)) != 0) {
        if (const group* entry = getgrgid(device.st_gid); entry != nullptr && entry->gr_name != nullptr) {
            return QString::fromLocal8Bit(entry->gr_name);
        }
    }
    return QStringLiteral("dialout");
}

} // namespace portHolders
