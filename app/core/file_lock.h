#pragma once

#include "core/file_io.h"

#include <QLockFile>
#include <QString>
#include <chrono>

// A lock that programs sharing a documents folder take around every read, change and rewrite
// of a file they share (settings file, a pager's log file and its record, a device's backups):
// "<path>.lock" beside the guarded file, held from construction to destruction. Blocks the
// calling thread while another process holds it, at most fileLocks::longestWait; a lock left by
// a process that has ended (on this computer) is taken over at once, one older than
// fileLocks::staleAfter from anywhere too. Not recursive: a thread must not take a lock it holds.
namespace fileLocks {

// How long a program waits for another to finish with a file before it gives up.
extern std::chrono::milliseconds longestWait;
// A holder never keeps a lock this long (its work is one small rewrite), so a lock file older
// than this is left from a program that stopped (possibly on another computer) and is taken over.
inline constexpr std::chrono::milliseconds staleAfter{30000};

} // namespace fileLocks

// The lock could not be taken in time, or the lock file cannot be made (a read-only folder).
// The message names the guarded file.
class FileLockError : public FileError {
public:
    using FileError::FileError;
};

class FileLock {
public:
    // Takes the lock of the file at path; FileLockError when it cannot within longestWait.
    explicit FileLock(const QString& path);
    ~FileLock() = default; // QLockFile removes the lock file

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static QString lockPathFor(const QString& path) { return path + ".lock"; }

private:
    QLockFile _lock;
};
