#include "cli_runner.h"
#include "core/settings_file.h"
#include "store/history_store.h"
#include "test_support.h"
#include "tests/store/database_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

// Several programs sharing one documents folder at once: every read, change and rewrite of a
// shared file (settings file, log file and its record, backups folder) takes its turn.

namespace {

// Starts every command at once and waits for all of them.
std::vector<CliResult> runTogether(const std::vector<QStringList>& commands) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : commands) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(testPaths::cliProgram(), arguments);
    }
    std::vector<CliResult> results;
    for (auto& process : processes) {
        process->waitForFinished(120000);
        results.push_back(collectCli(*process));
    }
    return results;
}

} // namespace

TEST(CliSharedFiles, TwentySettingsSavedAtOnceAreAllKept) {
    TemporaryDocuments documents;
    std::vector<QStringList> commands;
    for (int n = 0; n < 20; ++n) {
        commands.push_back({"settings", "set", QString("Key%1").arg(n), QString("value %1").arg(n)});
    }
    for (const CliResult& result : runTogether(commands)) {
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    }
    const QString saved = QString::fromUtf8(readFileBytes(documents.settingsPath()));
    for (int n = 0; n < 20; ++n) {
        EXPECT_TRUE(saved.contains(QString("Key%1 = value %1\n").arg(n))) << n << "\n" << saved.toStdString();
    }
}

// Four programs read the same pager at once while its log file is large and has no record of
// what it holds: each event is appended once, and each read keeps a backup of its own.
TEST(CliSharedFiles, FourReadsOfOnePagerAtOnceLogEachEventOnceAndKeepFourBackups) {
    TemporaryDocuments documents;
    const QString folder = documents.path() + "/Vexo";
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int oldLines = 1000000; // 40 MB
    {
        QFile log(folder + "/PG28A5.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        const QByteArray line = "01-01-20;00:00:00;Old; Pendant; Alarm    \n";
        const QByteArray chunk = line.repeated(10000);
        for (int n = 0; n < oldLines; n += 10000) {
            ASSERT_EQ(log.write(chunk), chunk.size());
        }
        // On disk before the reads: the first append's own sync must not have to write it.
        ASSERT_TRUE(log.flush());
        ASSERT_EQ(::fsync(log.handle()), 0);
    }
    std::vector<QStringList> reads;
    for (int n = 0; n < 4; ++n) {
        reads.push_back({"read", "--simulate", "pager", "--sim-serial", "PG28A5", "--out",
                         QString("%1/p%2.bin").arg(documents.path()).arg(n)});
    }
    for (const CliResult& result : runTogether(reads)) {
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    }
    const QByteArray log = readFileBytes(folder + "/PG28A5.log");
    EXPECT_EQ(log.count('\n'), oldLines + 26) << "the pager's 26 events once";
    const QStringList backups = QDir(folder + "/backups/PG28A5").entryList({"*.bin"}, QDir::Files);
    EXPECT_EQ(backups.size(), 4) << backups.join(' ').toStdString();
    for (const QString& name : backups) {
        EXPECT_GT(QFileInfo(folder + "/backups/PG28A5/" + name).size(), 12287) << name.toStdString();
    }
}

// Three programs open a database of the first schema at once, while bringing it forward takes a
// while (an index over many events): each waits for the one migrating, none meets a half-done
// step, and the database ends at the current version with its events.
TEST(CliSharedFiles, ThreeProgramsBringingTheDatabaseForwardAtOnceAllSucceed) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    const QString path = historyStore::databasePath();
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(
        path, {firstEventsTable, firstLogFilesTable,
               "INSERT INTO events (serial, identity, occurred, first_read)"
               " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
               " SELECT 'P' || (i % 97), randomblob(8), printf('2026-01-01T%08d', i), '' FROM n",
               "PRAGMA user_version = 1"}));

    for (const CliResult& result : runTogether({{"site", "list"}, {"site", "list"}, {"site", "list"}})) {
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    }
    EXPECT_EQ(userVersion(path), historyStore::schemaVersion);
    EXPECT_EQ(historyStore::serials(path).size(), 97);
}
