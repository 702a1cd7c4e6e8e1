// The system calls under a durable write misbehave as a real disk may make them: write takes
// fewer bytes than asked or is interrupted, fsync reports an I/O error. This test program
// defines write, fsync and fdatasync itself, so the library's calls come here; unarmed, each
// passes straight on to the system's.
#include "core/file_io.h"
#include "test_support.h"

#include <QDir>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::atomic<size_t> longestWrite{0}; // 0: writes unchanged
std::atomic<bool> interruptNextWrite{false};
std::atomic<int> syncError{0}; // 0: syncs unchanged
std::atomic<int> writeCalls{0};

template <typename Function> Function systemCall(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// While it lives, every write takes at most `longest` bytes and the first one is interrupted
// before it took any.
struct ShortWrites {
    explicit ShortWrites(size_t longest) {
        writeCalls = 0;
        longestWrite = longest;
        interruptNextWrite = true;
    }
    ~ShortWrites() { longestWrite = 0; }
};

// While it lives, fsync and fdatasync fail with the error.
struct FailingSync {
    explicit FailingSync(int error) { syncError = error; }
    ~FailingSync() { syncError = 0; }
};

} // namespace

extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
    static const auto next = systemCall<ssize_t (*)(int, const void*, size_t)>("write");
    if (longestWrite != 0) {
        ++writeCalls;
        if (interruptNextWrite.exchange(false)) {
            errno = EINTR;
            return -1;
        }
        size = std::min<size_t>(size, longestWrite);
    }
    return next(descriptor, data, size);
}

namespace {

// fsync and fdatasync: the armed error, else the system's call of that name.
int syncOr(const char* name, int descriptor) {
    if (const int error = syncError) {
        errno = error;
        return -1;
    }
    return systemCall<int (*)(int)>(name)(descriptor);
}

} // namespace

extern "C" int fsync(int descriptor) {
    return syncOr("fsync", descriptor);
}

extern "C" int fdatasync(int descriptor) {
    return syncOr("fdatasync", descriptor);
}

// The system takes 1000 bytes a call, once none: the write goes on until every byte is in the file.
TEST(DurableWrite, AShortOrInterruptedWriteGoesOnWithTheRest) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/image.bin";
    QByteArray image(12287, '\0');
    for (int i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 7);
    }
    {
        ShortWrites shortWrites(1000);
        writeFileAtomically(path, image);
        EXPECT_GE(writeCalls, 14) << "the writes were cut short";
    }
    EXPECT_EQ(readWholeFile(path), image);
}

// The data may not be on the disk: the write fails naming the file and its reason, the old file
// stays whole and no temporary file is left.
TEST(DurableWrite, AFailedSyncFailsTheWriteAndKeepsTheOldFile) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/image.bin";
    writeFileAtomically(path, QByteArray(780, 'o'));
    {
        FailingSync failing(EIO);
        try {
            writeFileAtomically(path, QByteArray(780, 'n'));
            ADD_FAILURE() << "the write was reported as done";
        } catch (const FileError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      path + ": " + QString::fromLocal8Bit(std::strerror(EIO)));
        }
    }
    EXPECT_EQ(readWholeFile(path), QByteArray(780, 'o'));
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"image.bin"});
}
