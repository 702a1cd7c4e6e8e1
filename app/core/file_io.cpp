#include "core/file_io.h"

#include "core/platform_services.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "path: reason" with the system's text for errno.
[[noreturn]] void throwFileError(const QString& path, int error) {
    throw FileError(QString("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// A temporary file next to the target, removed unless released: whatever fails after it was
// made, no temporary file stays behind.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target) {
        const QFileInfo info(target);
        _path = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
        _descriptor = ::mkstemp(_path.data());
        if (_descriptor < 0) {
            throwFileError(target, errno);
        }
    }
    ~TemporaryFile() {
        if (_descriptor >= 0) {
            ::close(_descriptor);
        }
        if (!_released) {
            ::unlink(_path.constData());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return _descriptor; }
    const char* path() const { return _path.constData(); }
    // Closes the file; the close's own error (a delayed write error on some file systems) counts.
    int close() {
        const int result = ::close(_descriptor);
        _descriptor = -1;
        return result;
    }
    void release() { _released = true; }

private:
    QByteArray _path;
    int _descriptor = -1;
    bool _released = false;
};

// Every byte, through short writes and interrupted calls; the errno of the first failure, or 0.
int writeAll(int descriptor, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// The permissions the file gets: those of the file it replaces, else the usual ones for a new
// file (0666 less the process's umask).
mode_t permissionsFor(const QString& target) {
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const mode_t permissions = permissionsFor(path);
    TemporaryFile temporary(path);
    if (const int error = writeAll(temporary.descriptor(), bytes)) {
        throwFileError(path, error);
    }
    if (::fchmod(temporary.descriptor(), permissions) != 0 || ::fsync(temporary.descriptor()) != 0 ||
        temporary.close() != 0) {
        throwFileError(path, errno);
    }
    if (::rename(temporary.path(), QFile::encodeName(path).constData()) != 0) {
        throwFileError(path, errno);
    }
    temporary.release();
    // The new name itself reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) still holds the whole new file.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void letWritesFailPastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileError(QString("%1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

QString withExtension(const QString& path, const QString& extension) {
    const QString suffix = "." + extension;
    return path.endsWith(suffix, Qt::CaseSensitive) ? path : path + suffix;
}

QString safeFileName(const QString& text, const QString& fallback, Dots dots) {
    QString safe;
    for (const QChar character : text.trimmed()) {
        const char16_t code = character.unicode();
        if (code == 0) {
            continue;
        }
        const bool letterOrDigit =
            (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        const bool kept = letterOrDigit || code == '-' || code == '_' || (code == '.' && dots == Dots::kept);
        safe += kept ? character : QChar('_');
    }
    return safe.isEmpty() ? fallback : safe;
}

QString suggestedFilePath(const QString& baseName, const QString& extension) {
    const QString name = safeFileName(baseName) + "." + extension;
    const QString folder = platform::documentsFolder().path();
    return folder.isEmpty() ? name : folder + "/" + name;
}
