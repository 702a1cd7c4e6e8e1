#include "core/file_lock.h"
#include "disk_faults.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A lock file the folder does not let this program make is no lock another program holds:
// waiting cannot help, so the lock fails at once with that reason, not after the longest wait.
TEST(FileLock, ALockFileThatCannotBeCreatedFailsAtOnceWithThatReason) {
    ReadOnlyFolder folder;
    if (!folder.usable()) {
        GTEST_SKIP() << "no read-only folder can be made here";
    }
    fileLocks::longestWait = 10s;
    const QString path = folder.path() + "/settings.ini";
    QElapsedTimer waited;
    waited.start();
    try {
        const FileLock lock(path);
        FAIL() << "a lock was taken in a read-only folder";
    } catch (const FileLockError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), path + ": the lock file " + FileLock::lockPathFor(path) +
                                                       " cannot be created (no permission)");
    }
    EXPECT_LT(waited.elapsed(), 1000) << "waited as if another program held the lock";
}
