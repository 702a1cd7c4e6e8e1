#include "cli_runner.h"
#include "pager_fixture.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A pager image whose logbook is full: a thousand events, one a minute.
QByteArray fullPager() {
    QList<QByteArray> entries;
    for (int k = 0; k < 1000; ++k) {
        entries << fixture::logEntry(k / 60 % 24, k % 60, 0, 26, 2, 1 + k / 1440, k % 6,
                                     k % 2 == 0 ? 0x81 : 0x01);
    }
    return fixture::pagerImageWithLog(entries);
}

int lineCount(const QString& out) {
    return static_cast<int>(out.split('\n', Qt::SkipEmptyParts).size());
}

} // namespace

// A simulated pager whose logbook is full logs one event after each read (the same bytes each
// time, as a pager with an unset clock does) and drops its oldest entry or writes over it. Each
// read, in either language, adds exactly the one new event to the log file and the history.
TEST(CliLogbookRollover, AFullPagerThatMovesOnAddsOneEventPerRead) {
    const struct {
        const char* fault;
        int reads;
    } kinds[] = {{"logshift", 3}, {"logwrap", 2}};
    for (const auto& kind : kinds) {
        TemporaryDocuments documents;
        const QString memory = documents.path() + "/memory.bin";
        writeFileBytes(memory, fullPager());
        const QStringList read{"read",
                               "--simulate",
                               "pager:" + memory,
                               "--sim-serial",
                               "PG16A500123",
                               "--sim-fault",
                               QString("log:1,") + kind.fault,
                               "--out",
                               documents.path() + "/p.bin"};
        for (int n = 0; n < kind.reads; ++n) {
            const CliResult result =
                runCli(read + QStringList{"--language", n % 2 == 0 ? "English" : "Deutsch"});
            ASSERT_EQ(result.status, 0) << kind.fault << ": " << result.err.toStdString();
            EXPECT_EQ(lineCount(runCli({"logbook", "PG16A500123"}).out), 1000 + n)
                << kind.fault << ", read " << n + 1;
            EXPECT_EQ(lineCount(runCli({"logbook", "PG16A500123", "--history"}).out), 1000 + n)
                << kind.fault << ", read " << n + 1;
        }
    }
}

namespace {

// SQLite's file change counter: one more for each transaction that changed the file.
quint32 databaseWrites(const QString& path) {
    const QByteArray header = readFileBytes(path).left(28);
    return header.size() < 28 ? 0
                              : (static_cast<quint32>(static_cast<quint8>(header[24])) << 24) |
                                    (static_cast<quint32>(static_cast<quint8>(header[25])) << 16) |
                                    (static_cast<quint32>(static_cast<quint8>(header[26])) << 8) |
                                    static_cast<quint32>(static_cast<quint8>(header[27]));
}

} // namespace

// A read's journal (read and backup) and its new events reach the database in one write.
TEST(CliLogbookRollover, AReadStoresItsHistoryAndJournalInOneWrite) {
    TemporaryDocuments documents;
    const QString memory = documents.path() + "/memory.bin";
    const QStringList read{"read",         "--simulate",  "pager:" + memory,
                           "--sim-serial", "PG16A500123", "--sim-fault",
                           "log:2",        "--out",       documents.path() + "/p.bin"};
    ASSERT_EQ(runCli(read).status, 0);
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "PG16A500123"}).status, 0);
    const auto journal = [] {
        return QJsonDocument::fromJson(runCli({"site", "show", "Elm House"}).out.toUtf8())
            .object()["journal"]
            .toArray()
            .size();
    };
    const QString database = documents.path() + "/Vexo/vexo.db";
    const quint32 before = databaseWrites(database);
    const int stored = lineCount(runCli({"logbook", "PG16A500123", "--history"}).out);
    const qsizetype noted = journal();
    const CliResult again = runCli(read);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(databaseWrites(database), before + 1);
    EXPECT_EQ(lineCount(runCli({"logbook", "PG16A500123", "--history"}).out), stored + 2);
    EXPECT_EQ(journal(), noted + 2) << "read and backup";
}
