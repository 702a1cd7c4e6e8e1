#pragma once

// Disks that refuse a write, for the tests of every file the program writes.
//
// FileSizeLimit works everywhere (RLIMIT_FSIZE, SIGXFSZ ignored so a write fails with EFBIG);
// SmallDisk and ReadOnlyFolder mount a tmpfs and need root: when they cannot, usable() is false
// and the test skips. ReadOnlyFolder falls back to a folder without write permission when not
// root (root writes into those anyway).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// While it lives, no file of this process (nor of a child started then) grows beyond `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        _savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = _saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // For QProcess::setChildProcessModifier: the same limit in a child process.
    static void limitChild(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited{};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }

private:
    rlimit _saved{};
    void (*_savedHandler)(int) = SIG_DFL;
};

// A tmpfs of `bytes` (rounded up to pages) at a fresh folder, unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(int bytes) {
        if (::geteuid() != 0 || !_dir.isValid()) {
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes);
        _mounted = ::mount("tmpfs", QFile::encodeName(_dir.path()).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (_mounted) {
            ::umount2(QFile::encodeName(_dir.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool usable() const { return _mounted; }
    QString path() const { return _dir.path(); }
    // Makes the disk read-only; what is on it stays.
    bool makeReadOnly() {
        return _mounted && ::mount(nullptr, QFile::encodeName(_dir.path()).constData(), nullptr,
                                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir _dir;
    bool _mounted = false;
};

// A folder holding the given files, then made read-only: a read-only tmpfs as root, a folder
// without write permission otherwise.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& fileName = {}, const QByteArray& contents = {})
        : _disk(64 * 1024) {
        if (::geteuid() == 0 && !_disk.usable()) {
            return;
        }
        const QString folder = path();
        if (!fileName.isEmpty()) {
            QFile file(folder + "/" + fileName);
            if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
                return;
            }
        }
        _usable = ::geteuid() == 0
                      ? _disk.makeReadOnly()
                      : QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnlyFolder() {
        if (::geteuid() != 0) {
            QFile::setPermissions(path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool usable() const { return _usable; }
    QString path() const { return _disk.path(); }
    QStringList entries() const { return QDir(path()).entryList(QDir::Files | QDir::Hidden); }

private:
    SmallDisk _disk;
    bool _usable = false;
};
