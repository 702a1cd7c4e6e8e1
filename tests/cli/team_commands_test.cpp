// Technicians' documents folders on one team database, through the command line as they use it.
#include "cli_runner.h"
#include "test_support.h"
#include "throwaway_postgres.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString unreachable = QStringLiteral("team database not reachable; kept on this computer");

// A technician's documents folder; runs vexo-cli on it.
class Technician {
public:
    CliResult run(const QStringList& arguments) {
        qputenv("VEXO_DOCUMENTS_DIR", _folder.path().toUtf8());
        CliResult result = runCli(arguments);
        qunsetenv("VEXO_DOCUMENTS_DIR");
        return result;
    }
    QString path(const QString& name) const { return _folder.path() + "/" + name; }

private:
    QTemporaryDir _folder;
};

class CliTeam : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.available()) {
            GTEST_SKIP() << server.whyNot().toStdString();
        }
        qputenv("VEXO_DATABASE", server.url().toUtf8());
    }
    void TearDown() override { qunsetenv("VEXO_DATABASE"); }

    ThrowAwayPostgres server;
};

QJsonObject json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// Anna reads a pager and files it at a site; Ben, on his own computer, sees the site, the device
// where it hangs, Anna's journal and the pager's history, and prints the site report from the
// image Anna read.
TEST_F(CliTeam, WhatOneTechnicianReadsAndFilesTheOtherSeesAndReportsOn) {
    Technician anna, ben;
    const CliResult read = anna.run({"--technician", "Anna", "read", "--simulate", "pager", "--sim-serial",
                                     "PG16A500123", "--out", anna.path("pager.bin")});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_FALSE(read.err.contains(unreachable));
    ASSERT_EQ(anna.run({"site", "add", "Elm House", "--address", "1 Elm Road"}).status, 0);
    ASSERT_EQ(anna.run({"site", "attach", "Elm House", "PG16A500123", "--location", "Nurses' office"}).status,
              0);

    const CliResult shown = ben.run({"site", "show", "Elm House"});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    const QJsonObject site = json(shown.out);
    EXPECT_EQ(site["address"].toString(), "1 Elm Road");
    ASSERT_EQ(site["devices"].toArray().size(), 1);
    EXPECT_EQ(site["devices"][0]["location"].toString(), "Nurses' office");
    ASSERT_FALSE(site["journal"].toArray().isEmpty());
    EXPECT_EQ(site["journal"][0]["technician"].toString(), "Anna");

    const CliResult annaHistory = anna.run({"logbook", "PG16A500123", "--history"});
    const CliResult benHistory = ben.run({"logbook", "PG16A500123", "--history"});
    ASSERT_EQ(benHistory.status, 0) << benHistory.err.toStdString();
    EXPECT_FALSE(benHistory.out.isEmpty());
    EXPECT_EQ(benHistory.out.count('\n'), annaHistory.out.count('\n'));

    const CliResult report = ben.run({"site", "report", "Elm House", "--out", ben.path("report.pdf")});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    const QString text = pdfText(ben.path("report.pdf"));
    EXPECT_TRUE(text.contains("Buzzer volume")) << text.toStdString();
    EXPECT_FALSE(text.contains("No image of this device was read yet.")) << text.toStdString();
}

// The server is down during a read: the read succeeds with one warning, what it filed waits,
// and the next command after the server's return sends it, each event once.
TEST_F(CliTeam, AReadWhileTheServerIsDownWarnsOnceAndArrivesOnceAtTheNextCommand) {
    Technician anna, ben;
    server.stop();
    const CliResult read = anna.run(
        {"read", "--simulate", "pager", "--sim-serial", "PG16A500123", "--out", anna.path("pager.bin")});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(read.err.count(unreachable), 1) << read.err.toStdString();
    const CliResult offline = anna.run({"team", "status"});
    EXPECT_EQ(offline.status, 1);
    EXPECT_TRUE(offline.out.contains("reachable: no")) << offline.out.toStdString();
    EXPECT_TRUE(offline.out.contains(" events")) << offline.out.toStdString();

    ASSERT_TRUE(server.start());
    ASSERT_EQ(anna.run({"site", "list"}).status, 0);
    const CliResult status = anna.run({"team", "status"});
    EXPECT_EQ(status.status, 0);
    EXPECT_TRUE(status.out.contains("waiting: nothing")) << status.out.toStdString();
    EXPECT_TRUE(anna.run({"team", "sync"}).out.contains("sent: nothing"));

    const CliResult annaHistory = anna.run({"logbook", "PG16A500123", "--history"});
    const CliResult benHistory = ben.run({"logbook", "PG16A500123", "--history"});
    EXPECT_FALSE(annaHistory.out.isEmpty());
    EXPECT_EQ(benHistory.out, annaHistory.out);
}

// The password never reaches standard output, standard error or the settings file: status, a
// verbose read and the setting all show the URL without it, and the stored password is kept in
// libpq's password file, readable by the user only.
TEST(CliTeamPassword, IsNeverPrintedNorKeptInTheSettings) {
    TemporaryDocuments documents;
    QTemporaryDir home;
    const QString passFile = home.path() + "/pgpass";
    qputenv("PGPASSFILE", passFile.toUtf8());
    const QString url = "postgresql://tech:Wh1te%3ARabbit@127.0.0.1:1/vexo";
    const CliResult stored = runCli({"settings", "set", "teamDatabase", url});
    ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
    QFile settings(documents.settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("Rabbit"));
    QFile pass(passFile);
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_EQ(pass.readAll(), "127.0.0.1:1:vexo:tech:Wh1te\\:Rabbit\n");
    EXPECT_EQ(pass.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    qputenv("VEXO_DATABASE", url.toUtf8());
    for (const QStringList& call :
         {QStringList{"team", "status"}, QStringList{"settings", "get", "teamDatabase"},
          QStringList{"--verbose", "read", "--simulate", "receiver", "--out", documents.path() + "/r.bin"}}) {
        const CliResult result = runCli(call);
        EXPECT_FALSE((result.out + result.err).contains("Rabbit")) << (result.out + result.err).toStdString();
        EXPECT_TRUE((result.out + result.err).contains("tech@127.0.0.1"))
            << (result.out + result.err).toStdString();
    }
    qunsetenv("VEXO_DATABASE");
    qunsetenv("PGPASSFILE");
}
