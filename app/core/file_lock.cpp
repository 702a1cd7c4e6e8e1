/*
 * Takes a lock file beside a guarded file to keep other processes out. It retries with growing,
 * jittered pauses until fileLocks::longestWait runs out, and turns QLockFile's errors into a
 * FileLockError that names the file.
 */
#include "core/file_lock.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace fileLocks {
std::chrono::milliseconds longestWait{10000};
} // namespace fileLocks

namespace {

// Short, growing, jittered pauses between tries: a holder keeps the lock for milliseconds, and
// several waiting programs should not retry in step.
constexpr qint64 firstPauseMs = 2;
constexpr qint64 longestPauseMs = 50;

QString reason(QLockFile::LockError error, const QString& lockPath) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QString("another program kept it locked for %1 s (lock file %2)")
            .arg(static_cast<double>(fileLocks::longestWait.count()) / 1000.0)
            .arg(lockPath);
    case QLockFile::PermissionError:
        return QString("the lock file %1 cannot be created (no permission)").arg(lockPath);
    default:
        return QString("the lock file %1 cannot be created").arg(lockPath);
    }
}

} // namespace

FileLock::FileLock(const QString& path) : _lock(lockPathFor(path)) {
    _lock.setStaleLockTime(static_cast<int>(fileLocks::staleAfter.count()));
    QElapsedTimer waited;
    waited.start();
    qint64 pauseMs = firstPauseMs;
    // tryLock(0) returns at once. Only LockFailedError, meaning another holder has the lock, is
    // retried; a permission or other error throws on the first try.
    while (!_lock.tryLock(0)) {
        const QLockFile::LockError error = _lock.error();
        const qint64 left = fileLocks::longestWait.count() - waited.elapsed();
        if (error != QLockFile::LockFailedError || left <= 0) {
            throw FileLockError(QString("%1: %2").arg(path, reason(error, lockPathFor(path))));
        }
        // The pause is pauseMs plus up to pauseMs of jitter, cut to the time left: 2–4 ms, then
        // 4–8, 8–16, 16–32, 32–64, and from then on 50–100 ms.
        const qint64 pause = std::min(left, pauseMs + QRandomGenerator::global()->bounded(pauseMs + 1));
        QThread::msleep(static_cast<unsigned long>(pause));
        pauseMs = std::min(pauseMs * 2, longestPauseMs);
    }
}
