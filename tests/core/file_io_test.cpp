#include "core/file_io.h"
#include "test_support.h"

#include <QDir>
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
    for (const auto& c : cases) {
        EXPECT_EQ(withExtension(c.chosen, "bin"), c.path) << c.chosen;
    }
}

TEST(FileIo, SuggestedNamesKeepOnlySafeCharacters) {
    EXPECT_EQ(safeFileName("RC00A104711"), "RC00A104711");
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

    const QString missingFolder = documents.path() + "/missing/image.bin";
    try {
        writeFileAtomically(missingFolder, "x");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(missingFolder + ": "));
    }
    EXPECT_THROW(readWholeFile(missingFolder), FileError);
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList{"image.bin"}) << "no temporary file left";
}
