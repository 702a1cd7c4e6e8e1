/*
 * Checks the file helpers. withExtension and safeFileName shape a chosen path or name, and
 * suggestedFilePath puts the safe name in the documents folder. writeFileAtomically either
 * replaces the whole content of a file or fails with a FileError whose text starts with the path.
 * The fault cases cut writes short through a file size limit, a tiny disk and a read-only folder,
 * and expectRefusedWrite checks after each that the old bytes remain and no extra file is left.
 */
#include "core/file_io.h"
#include "disk_faults.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FileIo, ExtensionIsAppendedUnlessThePathEndsInItExactly) {
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/d/ward3.bin", "/d/ward3.bin"},
        {"/d/ward3.BIN", "/d/ward3.BIN.bin"},
        {"/d/ward3", "/d/ward3.bin"},
        {"/d/ward3.bin.txt", "/d/ward3.bin.txt.bin"},
    };
    // The match is exact and case-sensitive: '.BIN' still gets '.bin' added, and '.bin' followed
    // by another suffix counts as not ending in it.
    for (const auto& c : cases) {
        EXPECT_EQ(withExtension(c.chosen, "bin"), c.path) << c.chosen;
    }
}

TEST(FileIo, SuggestedNamesKeepOnlySafeCharacters) {
    EXPECT_EQ(safeFileName("RC00A104711"), "RC00A104711");
    // Letters, digits and dots stay, while '/', the space, ':', '*' and 'é' each become one
    // underscore.
    EXPECT_EQ(safeFileName("../a/b c:d*é.x"), ".._a_b_c_d__.x");
    TemporaryDocuments documents;
    EXPECT_EQ(suggestedFilePath("AB/12", "bin"), documents.path() + "/AB_12.bin");
}

TEST(FileIo, AtomicWriteReplacesTheFileOrLeavesNothing) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/image.bin";
    writeFileAtomically(path, "old");
    writeFileAtomically(path, "new bytes");
    EXPECT_EQ(readWholeFile(path), "new bytes");

    // A write into a folder that does not exist fails without creating anything, and reading that
    // path throws FileError too.
    const QString missingFolder = documents.path() + "/missing/image.bin";
    try {
        writeFileAtomically(missingFolder, "x");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(missingFolder + ": "));
    }
    EXPECT_THROW(readWholeFile(missingFolder), FileError);
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList{"image.bin"})
        << "no temporary file left";
}

namespace {

// Writes `bytes` over a file holding `old` and expects a refusal naming the file, the old file
// whole and no temporary file beside it.
void expectRefusedWrite(const QString& folder, const QByteArray& old, const QByteArray& bytes) {
    const QString path = folder + "/image.bin";
    try {
        writeFileAtomically(path, bytes);
        ADD_FAILURE() << "the write was reported as done";
    } catch (const FileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(path + ": ")) << error.what();
    }
    EXPECT_EQ(readWholeFile(path), old) << "the old file stays whole";
    // Hidden files are listed as well, so a leftover temporary file would show even if its name
    // began with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"image.bin"})
        << "no temporary file";
}

const QByteArray oldImage(780, 'o');
const QByteArray pagerImage(12287, 'p');

} // namespace

// A file size limit stops the write part-way (as a full disk does): nothing is renamed.
TEST(FileIo, AWriteCutShortLeavesTheOldFile) {
    TemporaryDocuments documents;
    writeFileAtomically(documents.path() + "/image.bin", oldImage);
    // Every limit is below the 12287 bytes of pagerImage, from 0 up to one byte short, so each
    // write stops part-way.
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(4096), rlim_t(12286)}) {
        FileSizeLimit limited(limit);
        expectRefusedWrite(documents.path(), oldImage, pagerImage);
    }
    writeFileAtomically(documents.path() + "/image.bin", pagerImage);
    EXPECT_EQ(readWholeFile(documents.path() + "/image.bin"), pagerImage) << "the limit is gone again";
}

TEST(FileIo, AFullDiskLeavesTheOldFile) {
    SmallDisk disk(8192);
    if (!disk.usable()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    writeFileAtomically(disk.path() + "/image.bin", oldImage);
    // The 8192-byte disk holds the 780-byte file but not the 12287-byte image, so only this write
    // is refused.
    expectRefusedWrite(disk.path(), oldImage, pagerImage);
    writeFileAtomically(disk.path() + "/image.bin", QByteArray(780, 'n'));
    EXPECT_EQ(readWholeFile(disk.path() + "/image.bin"), QByteArray(780, 'n'))
        << "a write that fits still works";
}

TEST(FileIo, AReadOnlyFolderLeavesTheOldFile) {
    ReadOnlyFolder folder("image.bin", oldImage);
    if (!folder.usable()) {
        GTEST_SKIP() << "no read-only folder can be made here";
    }
    expectRefusedWrite(folder.path(), oldImage, pagerImage);
}

TEST(FileIo, AReplacedFileKeepsItsPermissions) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/image.bin";
    writeFileAtomically(path, oldImage);
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    // The permissions are read back after setting them rather than taken from the requested set,
    // so the comparison holds whatever the filesystem made of the request.
    const QFileDevice::Permissions before = QFile::permissions(path);
    writeFileAtomically(path, pagerImage);
    EXPECT_EQ(QFile::permissions(path), before);
}
