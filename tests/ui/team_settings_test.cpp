// The team database in the Settings dialog: its URL is stored on OK, "Test" checks the server in
// a worker and says "connected, schema version N" or the server's reason, never the password.
#include "store/site_book.h"
#include "store/team_sync.h"
#include "team_sync_fixture.h"
#include "ui/main_menu.h"
#include "ui/site_tables.h"
#include "ui/sites_dialog.h"
#include "ui/team_test.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

struct SettingsFixture : WindowFixture {
    SettingsFixture() : team(*window) { qputenv("PGPASSFILE", (documents.path() + "/pgpass").toUtf8()); }

    QDialog* open() {
        window->mainMenu()->optionsAction()->trigger();
        return openDialog("settingsDialog");
    }
    // Types the URL, presses "Test" and gives the answer once the test ended.
    QString test(QDialog* dialog, const QString& url) {
        auto* field = dialog->findChild<QLineEdit*>("teamDatabaseField");
        auto* button = dialog->findChild<QPushButton*>("teamTestButton");
        retypeField(field, url);
        button->click();
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000));
        return dialog->findChild<QLabel*>("teamTestResult")->text();
    }

    TeamSyncFixture team;
};

} // namespace

TEST(TeamSettings, TestSaysTheSchemaVersionOrTheReasonWithoutThePassword) {
    SettingsFixture fixture;
    QDialog* dialog = fixture.open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QPushButton*>("teamTestButton")->isEnabled()) << "nothing to test";

    const QString url = TeamSyncFixture::unreachableUrl;
    const QString reason = fixture.test(dialog, url);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NE(reason, "Connecting...");
    EXPECT_FALSE(reason.startsWith("connected")) << reason.toStdString();
    EXPECT_FALSE(reason.contains(TeamSyncFixture::password)) << reason.toStdString();

    // A driver's message that echoes the password, as typed and as the URL encodes it.
    QThread* checkedIn = nullptr;
    teamTest::testHooks::check() = [&checkedIn](const teamDatabase::Address& server) -> int {
        checkedIn = QThread::currentThread();
        throw teamSync::Unreachable("password authentication failed for " + server.user +
                                    " with s3cret/pw (s3cret%2Fpw)");
    };
    EXPECT_EQ(fixture.test(dialog, url), "password authentication failed for vexo with *** (***)");
    EXPECT_NE(checkedIn, QThread::currentThread()) << "the check runs in a worker";

    teamTest::testHooks::check() = [](const teamDatabase::Address&) { return 7; };
    EXPECT_EQ(fixture.test(dialog, url), "connected, schema version 7");

    // A URL that names no server is said at once, without its password.
    const QString refused = fixture.test(dialog, "mysql://vexo:s3cret@db/team");
    EXPECT_TRUE(refused.startsWith("Team database: ")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("PostgreSQL")) << refused.toStdString();
    EXPECT_FALSE(refused.contains(TeamSyncFixture::password));
}

TEST(TeamSettings, OkStoresTheUrlWithItsPasswordInThePasswordFileAndSyncsCancelDoesNot) {
    SettingsFixture fixture;
    fixture.team.held.open();
    QDialog* dialog = fixture.open();
    auto* field = dialog->findChild<QLineEdit*>("teamDatabaseField");
    retypeField(field, "postgresql://a@db/team");
    dialog->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(settingsFile::loadFromSettings(teamDatabase::settingKey), "");

    // A URL that names no server is refused; the dialog stays.
    dialog = fixture.open();
    field = dialog->findChild<QLineEdit*>("teamDatabaseField");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(dialog->findChild<QLabel*>("teamEnvironmentNote"), nullptr);
    retypeField(field, "mysql://vexo:s3cret@db/team");
    dialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_NE(openDialog("settingsDialog"), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings(teamDatabase::settingKey), "");

    retypeField(field, TeamSyncFixture::unreachableUrl);
    dialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(openDialog("settingsDialog"), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings(teamDatabase::settingKey), "postgresql://vexo@127.0.0.1:1/team");
    EXPECT_FALSE(QString::fromUtf8(readFileBytes(fixture.documents.settingsPath())).contains("s3cret"));
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(teamDatabase::passwordFilePath())).contains("s3cret/pw"));
    ASSERT_TRUE(fixture.team.waitUntilIdle());
    EXPECT_EQ(fixture.team.held.calls(), 1) << "the newly named server is synced with";
    EXPECT_EQ(fixture.team.dialogs->alerts.size(), 1);

    dialog = fixture.open();
    EXPECT_EQ(dialog->findChild<QLineEdit*>("teamDatabaseField")->text(),
              "postgresql://vexo@127.0.0.1:1/team");
    dialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(teamDatabase::passwordFilePath())).contains("s3cret/pw"));
    EXPECT_EQ(fixture.team.held.calls(), 1) << "unchanged: no sync";
}

TEST(TeamSettings, SaysThatTheEnvironmentsServerIsInUseWithoutItsPassword) {
    SettingsFixture fixture;
    qputenv("VEXO_DATABASE", "postgresql://env:hidden@db.example:5433/vexo");
    QDialog* dialog = fixture.open();
    auto* note = dialog->findChild<QLabel*>("teamEnvironmentNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("postgresql://env@db.example:5433/vexo")) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains("hidden"));
}

TEST(TeamSettings, TheTechnicianIsAskedOnceAtStartAndCanBeChangedInSettings) {
    WindowFixture fixture;
    installUserDialogs(std::make_unique<WidgetUserDialogs>());
    const auto question = [] { return openDialog("technicianDialog"); };

    fixture.window->started();
    QDialog* asked = question();
    ASSERT_NE(asked, nullptr);
    auto* ok = asked->findChild<QPushButton*>("okButton");
    EXPECT_FALSE(ok->isEnabled()) << "an empty name is no answer";
    QTest::keyClicks(asked->findChild<QLineEdit*>("technicianName"), "  Ann Miller ");
    ok->click();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings(siteBook::technicianKey), "Ann Miller");
    EXPECT_EQ(siteBook::technician(), "Ann Miller");
    fixture.window->started();
    EXPECT_EQ(question(), nullptr) << "asked once";

    // "Not now" is an answer too: remembered, nothing stored, not asked again.
    settingsFile::storeSetting(siteBook::technicianKey, "");
    settingsFile::storeSetting("technicianAsked", "");
    fixture.window->started();
    asked = question();
    ASSERT_NE(asked, nullptr);
    asked->findChild<QPushButton*>("notNowButton")->click();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings(siteBook::technicianKey), "") << "no name, nothing stored";
    fixture.window->started();
    EXPECT_EQ(question(), nullptr) << "not asked again after Not now";

    fixture.window->mainMenu()->optionsAction()->trigger();
    QDialog* settings = openDialog("settingsDialog");
    auto* field = settings->findChild<QLineEdit*>("technicianField");
    EXPECT_EQ(field->text(), "") << "the name is given in Settings after Not now";
    retypeField(field, "Bob Smith");
    settings->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(settingsFile::loadFromSettings(siteBook::technicianKey), "Bob Smith");

    // The Sites dialog's journal names who did each thing.
    siteBook::addSite({"Elm House", "", "", ""});
    siteBook::record({"RC00A000001", "RECEIVER", "V312", ""}, siteBook::Action::read);
    siteBook::attach("Elm House", "RC00A000001");
    fixture.window->mainMenu()->sitesAction()->trigger();
    auto* sites = openDialog<SitesDialog>("sitesDialog");
    ASSERT_NE(sites, nullptr);
    const QAbstractItemModel* journal = sites->journal()->model();
    ASSERT_GT(journal->rowCount(), 0);
    for (int row = 0; row < journal->rowCount(); ++row) {
        EXPECT_EQ(journal->index(row, siteTables::technicianColumn).data().toString(), "Bob Smith");
    }
    sites->showEntry(0);
    EXPECT_TRUE(openDialog("journalEntryDialog")
                    ->findChild<QLabel*>("alertMessage")
                    ->text()
                    .contains("Technician: Bob Smith"));
}
