#include "core/file_lock.h"
#include "core/settings_file.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

// A lock that another holder keeps is waited for at most the longest wait; then the error names
// the guarded file, and the lock is free again once the holder lets go.
TEST(FileLock, AHeldLockIsWaitedForABoundedTimeAndTheErrorNamesTheFile) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/shared.txt";
    fileLocks::longestWait = 300ms;
    {
        const FileLock holder(path);
        QElapsedTimer waited;
        waited.start();
        try {
            const FileLock second(path);
            FAIL() << "a held lock was taken twice";
        } catch (const FileLockError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(path + ": ")) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("locked")) << error.what();
        }
        EXPECT_GE(waited.elapsed(), 290);
        EXPECT_LT(waited.elapsed(), 5000);
    }
    const FileLock again(path);
    EXPECT_TRUE(QFile::exists(FileLock::lockPathFor(path)));
}

// A program that ended while it held a lock (a crash, a kill) leaves the lock file behind: the
// next program takes it over at once instead of waiting.
TEST(FileLock, ALockLeftByAnEndedProcessIsTakenOverAtOnce) {
    TemporaryDocuments documents;
    const QString path = documents.path() + "/shared.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* held = new FileLock(path); // never released: the process ends holding it
        (void)held;
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::exists(FileLock::lockPathFor(path))) << "the ended process left its lock file";

    fileLocks::longestWait = 2000ms;
    QElapsedTimer waited;
    waited.start();
    EXPECT_NO_THROW(FileLock taken(path));
    EXPECT_LT(waited.elapsed(), 1000) << "a dead holder's lock is not waited for";
}

// A save waits for a program that is rewriting the settings file; one that never lets go makes
// the save fail with the file named, and the file keeps what it held.
TEST(FileLock, ASettingsSaveWaitsForTheLockAndFailsNamingTheFileWhenItStaysTaken) {
    TemporaryDocuments documents;
    settingsFile::loadFromSettings("currentLanguage");
    settingsFile::saveToSettings("currentLanguage", "English");
    const QByteArray before = readFileBytes(documents.settingsPath());
    fileLocks::longestWait = 200ms;
    {
        const FileLock otherProgram(documents.settingsPath());
        try {
            settingsFile::storeSetting("currentLanguage", "Norsk");
            FAIL() << "saved past a held lock";
        } catch (const settingsFile::SettingsFileError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(documents.settingsPath())) << error.what();
        }
        ConsoleCapture console;
        settingsFile::saveToSettings("currentLanguage", "Norsk");
        ASSERT_FALSE(console.lines().isEmpty());
        EXPECT_TRUE(
            console.lines().last().startsWith("Settings error: cannot lock " + documents.settingsPath()))
            << console.lines().last().toStdString();
        EXPECT_EQ(readFileBytes(documents.settingsPath()), before);
    }
    settingsFile::storeSetting("currentLanguage", "Norsk");
    EXPECT_EQ(settingsFile::loadFromSettings("currentLanguage"), "Norsk");
}
