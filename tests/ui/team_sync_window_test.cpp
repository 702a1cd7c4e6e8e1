// The window and the team database: it syncs in a worker thread at start, after the device work
// that writes the journal and when the Sites dialog opens, while the window keeps answering; a
// server it cannot reach is said once, never with its password.
#include "device/programming.h"
#include "device_session.h"
#include "model/receiver_settings.h"
#include "store/site_book.h"
#include "store/team_database.h"
#include "store/team_sync.h"
#include "team_sync_fixture.h"
#include "throwaway_postgres.h"
#include "ui/site_form.h"
#include "ui/sites_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TeamSyncWindow, StartSyncsInAWorkerWarnsOnceWithoutThePasswordAndTheWindowKeepsAnswering) {
    WindowFixture fixture;
    TeamSyncFixture team(*fixture.window);
    team.configureUnreachable();

    fixture.window->started();
    ASSERT_TRUE(team.held.waitUntilStarted(1));
    EXPECT_TRUE(fixture.window->teamSync()->running());
    EXPECT_NE(team.held.workerThread(), QThread::currentThread()) << "the sync runs in a worker";

    // The window answers while the server keeps it waiting.
    fixture.window->mainMenu()->sitesAction()->trigger();
    auto* sites = openDialog<SitesDialog>("sitesDialog");
    ASSERT_NE(sites, nullptr);
    sites->reject();
    fixture.window->teamSync()->request();
    EXPECT_EQ(team.held.calls(), 1) << "one sync at a time; the requests make one more";

    team.held.open();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_EQ(team.held.calls(), 2);
    ASSERT_EQ(team.dialogs->alerts.size(), 1) << team.dialogs->alerts.join(" | ").toStdString();
    const QStringList lines = team.dialogs->alerts.first().split('\n');
    EXPECT_EQ(lines.first(), "team database not reachable; kept on this computer");
    EXPECT_GE(lines.size(), 2) << "the server's reason follows";
    EXPECT_FALSE(team.dialogs->alerts.first().contains(TeamSyncFixture::password));

    fixture.window->teamSync()->request();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_EQ(team.held.calls(), 3);
    EXPECT_EQ(team.dialogs->alerts.size(), 1) << "said once";
}

TEST(TeamSyncWindow, WithoutATeamDatabaseNothingRunsInTheBackground) {
    WindowFixture fixture;
    TeamSyncFixture team(*fixture.window);
    fixture.window->started();
    fixture.window->mainMenu()->sitesAction()->trigger();
    EXPECT_FALSE(fixture.window->teamSync()->running());
    EXPECT_EQ(team.held.calls(), 0);
    EXPECT_TRUE(team.dialogs->alerts.isEmpty());
}

TEST(TeamSyncWindow, AReadAndAWriteSyncOnceTheirJournalEntriesAreWritten) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 3; // a receiver
    DeviceSession session(setup);
    TeamSyncFixture team(*session.window);
    team.configureUnreachable();
    team.held.open();
    std::vector<size_t> journalAtStart;
    QObject::connect(session.window->teamSync(), &TeamSyncRunner::runningChanged, [&](bool running) {
        if (running) {
            journalAtStart.push_back(siteBook::journalOf(screenConnection().serialNumber).size());
        }
    });

    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    ASSERT_TRUE(team.waitUntilIdle());
    ASSERT_EQ(journalAtStart.size(), 1u);
    EXPECT_EQ(journalAtStart[0], 2u) << "the read and its backup were journaled first";

    settingsTab::devNameController().setText("Lobby");
    ASSERT_TRUE(saveWithProgress(session.window.get(), readReceiverProgrammingFromScreen));
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(
        session.clock.advanceUntil([] { return mainDialogs::saveProgressDialog->value() == 100; }, 20000, 5));
    ASSERT_TRUE(team.waitUntilIdle());
    ASSERT_EQ(journalAtStart.size(), 2u);
    EXPECT_EQ(journalAtStart[1], 3u) << "the write was journaled first";
    EXPECT_EQ(team.dialogs->alerts.size(), 1) << "the warning once, the read's and write's syncs both failed";
}

TEST(TeamSyncWindow, TheSitesDialogReadsAgainWhatASyncBroughtAndKeepsDetailsBeingTyped) {
    WindowFixture fixture;
    TeamSyncFixture team(*fixture.window);
    team.configureUnreachable();
    siteBook::addSite({"Elm House", "1 Elm Road", "", ""});

    fixture.window->mainMenu()->sitesAction()->trigger();
    auto* sites = openDialog<SitesDialog>("sitesDialog");
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(team.held.waitUntilStarted(1)) << "opening syncs";
    retypeField(sites->form()->addressField(), "3 Elm Road");

    // What a colleague filed arrives while the sync runs.
    siteBook::addSite({"Oak Court", "", "", ""});
    team.held.answer(1);
    team.held.open();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 2);
    EXPECT_EQ(sites->currentSite(), "Elm House");
    EXPECT_EQ(sites->form()->addressField()->text(), "3 Elm Road") << "typed, not yet saved";

    // A sync that brought nothing leaves the lists as they are.
    siteBook::addSite({"Pine Lodge", "", "", ""});
    team.held.answer(0);
    fixture.window->teamSync()->request();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 2);
}

TEST(TeamSyncWindow, RefreshSyncsThenReadsTheSitesAgainAndIsGreyWhileASyncRuns) {
    WindowFixture fixture;
    TeamSyncFixture team(*fixture.window);
    siteBook::addSite({"Elm House", "", "", ""});
    fixture.window->mainMenu()->sitesAction()->trigger();
    auto* sites = openDialog<SitesDialog>("sitesDialog");
    ASSERT_NE(sites, nullptr);
    auto* refresh = sites->findChild<QPushButton*>("refreshSitesButton");
    ASSERT_NE(refresh, nullptr);

    // Without a team database Refresh reads the site book again at once.
    siteBook::addSite({"Oak Court", "", "", ""});
    EXPECT_TRUE(refresh->isEnabled());
    refresh->click();
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 2);

    team.configureUnreachable();
    siteBook::addSite({"Pine Lodge", "", "", ""});
    refresh->click();
    ASSERT_TRUE(team.held.waitUntilStarted(1));
    EXPECT_FALSE(refresh->isEnabled()) << "grey while the sync runs";
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 2) << "read after the sync";
    team.held.open();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 3) << "read again though the server was away";
    EXPECT_EQ(team.dialogs->alerts.size(), 1);
}

// Two technicians on one server: the window's Sites dialog shows what the other filed, on opening
// and on Refresh, and what the window files reaches the other.
TEST(TeamSyncWindow, TheSitesDialogShowsWhatAColleagueFiledOnTheTeamsServer) {
    ThrowAwayPostgres server;
    if (!server.available()) {
        GTEST_SKIP() << server.whyNot().toStdString();
    }
    const teamDatabase::Address address = teamDatabase::parseUrl(server.url());
    QTemporaryDir colleague;
    const QString colleagueDb = colleague.path() + "/vexo.db";
    siteBook::addSite({"Oak Court", "2 Oak Lane", "", ""}, colleagueDb);
    teamSync::sync(address, colleagueDb);

    WindowFixture fixture;
    TeamSyncFixture team(*fixture.window);
    team.held.open();
    settingsFile::saveToSettings(teamDatabase::settingKey, server.url());
    siteBook::addSite({"Elm House", "", "", ""});

    fixture.window->mainMenu()->sitesAction()->trigger();
    auto* sites = openDialog<SitesDialog>("sitesDialog");
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_TRUE(team.dialogs->alerts.isEmpty()) << team.dialogs->alerts.join('\n').toStdString();
    const auto shown = [sites] {
        QStringList names;
        for (int row = 0; row < sites->siteTable()->model()->rowCount(); ++row) {
            names << sites->siteTable()->model()->index(row, 0).data().toString();
        }
        return names;
    };
    EXPECT_EQ(shown(), (QStringList{"Elm House", "Oak Court"})) << "brought when the dialog opened";

    siteBook::addSite({"Pine Lodge", "", "", ""}, colleagueDb);
    teamSync::sync(address, colleagueDb);
    sites->findChild<QPushButton*>("refreshSitesButton")->click();
    ASSERT_TRUE(team.waitUntilIdle());
    EXPECT_EQ(shown(), (QStringList{"Elm House", "Oak Court", "Pine Lodge"})) << "brought by Refresh";

    teamSync::sync(address, colleagueDb);
    QStringList colleagueSites;
    for (const siteBook::Site& site : siteBook::sites(colleagueDb)) {
        colleagueSites << site.name;
    }
    EXPECT_TRUE(colleagueSites.contains("Elm House")) << colleagueSites.join(", ").toStdString();
}
