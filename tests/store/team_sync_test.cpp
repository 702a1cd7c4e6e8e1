// Two or more computers sharing the team's PostgreSQL server: what one files, the others get
// once each, whatever stops on the way.
#include "store/image_store.h"
#include "store/site_book.h"
#include "store/team_sync.h"
#include "throwaway_postgres.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A computer: its own database file, as each technician's documents folder holds one.
struct Computer {
    QTemporaryDir folder;
    QString db() const { return folder.path() + "/vexo.db"; }
};

std::vector<HistoryEvent> pagerEvents(int count, int first = 0) {
    std::vector<HistoryEvent> events;
    for (int n = first; n < first + count; ++n) {
        HistoryEvent event;
        event.identity = QByteArray("event-") + QByteArray::number(n);
        event.raw = QByteArray(8, char(n & 0x7f));
        event.position = n % 1000;
        event.occurred = QStringLiteral("2026-11-%1T10:00:00").arg(1 + n % 28, 2, 10, QChar('0'));
        event.transmitter = n % 16;
        event.name = QStringLiteral("Room %1").arg(n % 16);
        event.code = 1;
        event.alarm = n % 2 == 0;
        events.push_back(event);
    }
    return events;
}

class TeamSync : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.available()) {
            GTEST_SKIP() << server.whyNot().toStdString();
        }
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable("QPSQL")) << "scripts/setup installs libqt6sql6-psql";
        address = teamDatabase::parseUrl(server.url());
    }
    void TearDown() override { teamSync::testHooks::betweenBatches() = nullptr; }

    // One number the server answers, through a connection of the test's own.
    qint64 onServer(const QString& select) {
        qint64 value = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "inspect");
            db.setHostName(address.host);
            db.setPort(address.port);
            db.setUserName(address.user);
            db.setDatabaseName(address.name);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(select)) << query.lastError().text().toStdString();
            if (query.next()) {
                value = query.value(0).toLongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("inspect");
        return value;
    }

    ThrowAwayPostgres server;
    teamDatabase::Address address;
};

} // namespace

// What A files (a site, a pager read there with its location, its journal, its events and its
// image), B gets; what B adds then, A gets; and a sync with nothing new moves nothing.
TEST_F(TeamSync, TwoComputersShareSitesDevicesJournalHistoryAndImages) {
    Computer a, b;
    siteBook::nameTechnician("Anna");
    siteBook::addSite({"Rosenhof", "Lindenweg 3", "Mr Berg", "ring twice"}, a.db());
    siteBook::record({"P100", "PAGER", "2.1", "Nurses"}, siteBook::Action::read, {}, std::nullopt, a.db());
    siteBook::attach("Rosenhof", "P100", siteBook::NewDevice::refused, a.db());
    siteBook::setLocation("P100", "Office, 1st floor", a.db());
    historyStore::addEvents("P100", pagerEvents(3), a.db());
    const QByteArray image(780, '\x5a');
    imageStore::keep({"P100", "PAGER", "2026-12-01T09:30:00", 0x1234abcd, false, image}, a.db());

    const teamSync::Report sentByA = teamSync::sync(address, a.db());
    EXPECT_EQ(sentByA.sent.sites, 1);
    EXPECT_EQ(sentByA.sent.events, 3);
    EXPECT_EQ(sentByA.sent.images, 1);
    EXPECT_EQ(teamSync::waiting(a.db()).total(), 0);

    const teamSync::Report broughtToB = teamSync::sync(address, b.db());
    EXPECT_EQ(broughtToB.sent.total(), 0);
    EXPECT_EQ(broughtToB.received.events, 3);
    const std::optional<siteBook::Site> site = siteBook::findSite("Rosenhof", b.db());
    ASSERT_TRUE(site);
    EXPECT_EQ(site->address, "Lindenweg 3");
    EXPECT_EQ(site->notes, "ring twice");
    const std::vector<siteBook::Device> devices = siteBook::devicesAt("Rosenhof", b.db());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].kind, "PAGER");
    EXPECT_EQ(devices[0].location, "Office, 1st floor");
    EXPECT_FALSE(devices[0].lastRead.isEmpty());
    const std::vector<siteBook::JournalEntry> journalA = siteBook::journalOf("P100", a.db());
    const std::vector<siteBook::JournalEntry> journalB = siteBook::journalOf("P100", b.db());
    ASSERT_EQ(journalB.size(), journalA.size());
    EXPECT_EQ(journalB.back().uuid, journalA.back().uuid);
    EXPECT_EQ(journalB.back().technician, "Anna");
    EXPECT_EQ(historyStore::events("P100", b.db()).size(), 3u);
    const std::optional<imageStore::StoredImage> kept = imageStore::newest("P100", b.db());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, image);
    EXPECT_EQ(kept->crc, 0x1234abcdu);

    // B writes the pager and renames the site; A gets both.
    siteBook::nameTechnician("Ben");
    siteBook::record({"P100", "PAGER", "2.1", "Nurses"}, siteBook::Action::write, {"Name: Nurses"}, true,
                     b.db());
    siteBook::updateSite("Rosenhof", {"Rosenhof Nord", "Lindenweg 3", "Mr Berg", "ring twice"}, b.db());
    teamSync::sync(address, b.db());
    teamSync::sync(address, a.db());
    EXPECT_FALSE(siteBook::findSite("Rosenhof", a.db()));
    ASSERT_EQ(siteBook::devicesAt("Rosenhof Nord", a.db()).size(), 1u);
    const std::vector<siteBook::JournalEntry> both = siteBook::journalOf("P100", a.db());
    ASSERT_EQ(both.size(), journalA.size() + 1);
    EXPECT_EQ(both.back().technician, "Ben");
    EXPECT_EQ(both.back().action, siteBook::Action::write);

    const teamSync::Report again = teamSync::sync(address, a.db());
    EXPECT_EQ(again.sent.total(), 0);
    EXPECT_EQ(again.received.total(), 0) << again.received.listed().toStdString();
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM events"), 3);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM sites"), 1);
    siteBook::nameTechnician({});
}

// The server goes away after the first batch of a send: the sync says so, what was not sent
// waits, and once the server is back every event is on it exactly once.
TEST_F(TeamSync, AServerStoppedDuringASendGetsEveryEventOnceWhenItIsBack) {
    Computer a, b;
    historyStore::addEvents("P7", pagerEvents(1200), a.db());
    int batches = 0;
    teamSync::testHooks::betweenBatches() = [&] {
        if (++batches == 1) {
            server.stop();
        }
    };
    EXPECT_THROW(teamSync::sync(address, a.db()), teamSync::Unreachable);
    teamSync::testHooks::betweenBatches() = nullptr;
    EXPECT_EQ(teamSync::waiting(a.db()).events, 700);
    ASSERT_TRUE(server.start());

    EXPECT_EQ(teamSync::sync(address, a.db()).sent.events, 700);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM events"), 1200);
    EXPECT_EQ(onServer("SELECT COUNT(DISTINCT identity) FROM events"), 1200);
    EXPECT_EQ(teamSync::sync(address, b.db()).received.events, 1200);
    EXPECT_EQ(historyStore::events("P7", b.db()).size(), 1200u);
}

// Each technician made a site of one name while offline: the server keeps one site, what each
// filled in is kept, and each computer then shows both devices and both journals there.
TEST_F(TeamSync, TwoSitesOfOneNameMadeOfflineBecomeOneKeepingBothJournals) {
    Computer a, b;
    siteBook::addSite({"Lindenhof", "Main Street 1", "", ""}, a.db());
    siteBook::record({"R1", "RECEIVER", "1.0", ""}, siteBook::Action::read, {}, std::nullopt, a.db());
    siteBook::attach("Lindenhof", "R1", siteBook::NewDevice::refused, a.db());
    siteBook::addSite({"Lindenhof", "", "Mrs Kaya", ""}, b.db());
    siteBook::record({"R2", "REPEATER", "1.0", ""}, siteBook::Action::read, {}, std::nullopt, b.db());
    siteBook::attach("Lindenhof", "R2", siteBook::NewDevice::refused, b.db());

    teamSync::sync(address, a.db());
    teamSync::sync(address, b.db());
    teamSync::sync(address, a.db());

    EXPECT_EQ(onServer("SELECT COUNT(*) FROM sites"), 1);
    for (const Computer* computer : {&a, &b}) {
        const std::optional<siteBook::Site> site = siteBook::findSite("Lindenhof", computer->db());
        ASSERT_TRUE(site);
        EXPECT_EQ(site->address, "Main Street 1");
        EXPECT_EQ(site->contact, "Mrs Kaya");
        const std::vector<siteBook::Device> devices = siteBook::devicesAt("Lindenhof", computer->db());
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices[0].serial, "R1");
        EXPECT_EQ(devices[1].serial, "R2");
        EXPECT_EQ(siteBook::siteJournal("Lindenhof", computer->db()).size(), 2u);
    }
}

// A read on one computer and an attach on another at the same time: the read's facts and the
// attach's site both stand, whichever is sent first.
TEST_F(TeamSync, AReadHereNeverUndoesAnAttachThere) {
    Computer a, b;
    siteBook::record({"R9", "RECEIVER", "1.0", ""}, siteBook::Action::read, {}, std::nullopt, a.db());
    teamSync::sync(address, a.db());
    teamSync::sync(address, b.db());
    siteBook::addSite({"Eichhof", "", "", ""}, b.db());
    siteBook::attach("Eichhof", "R9", siteBook::NewDevice::refused, b.db());
    siteBook::record({"R9", "RECEIVER", "1.1", "Hall"}, siteBook::Action::read, {}, std::nullopt, a.db());
    teamSync::sync(address, b.db());
    teamSync::sync(address, a.db());
    teamSync::sync(address, b.db());
    for (const Computer* computer : {&a, &b}) {
        const std::optional<siteBook::Device> device = siteBook::findDevice("R9", computer->db());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->site, "Eichhof");
        EXPECT_EQ(device->firmware, "1.1");
        EXPECT_EQ(device->name, "Hall");
    }
}

// Eight programs send at once, each its own site, a site they all share by name, a pager's
// events and journal entries: nothing is lost and nothing is made twice.
TEST_F(TeamSync, EightProgramsSendingAtOnceLoseNothingAndMakeNoSiteTwice) {
    constexpr int programs = 8;
    std::vector<std::unique_ptr<Computer>> computers;
    for (int n = 0; n < programs; ++n) {
        computers.push_back(std::make_unique<Computer>());
        const QString db = computers.back()->db();
        const QString pager = QStringLiteral("P%1").arg(n);
        siteBook::addSite({"Shared home", "", "", ""}, db);
        siteBook::addSite({QStringLiteral("Home %1").arg(n), "", "", ""}, db);
        siteBook::record({pager, "PAGER", "2.0", ""}, siteBook::Action::read, {}, std::nullopt, db);
        siteBook::attach("Shared home", pager, siteBook::NewDevice::refused, db);
        historyStore::addEvents(pager, pagerEvents(300), db);
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < programs; ++n) {
        threads.emplace_back([&, n] {
            try {
                teamSync::sync(address, computers[static_cast<size_t>(n)]->db());
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
                ++failures;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(failures, 0);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM sites"), programs + 1);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM events"), programs * 300);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM journal"), programs);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM devices d JOIN sites s ON s.id = d.site"
                       " WHERE s.name = 'Shared home'"),
              programs);
    teamSync::sync(address, computers[0]->db());
    EXPECT_EQ(siteBook::devicesAt("Shared home", computers[0]->db()).size(), size_t(programs));
}

// An empty server is made by the first program, once, while two start at once; a server made
// by a newer program is refused rather than written.
TEST_F(TeamSync, AnEmptyServerIsMigratedOnceAndANewerOneIsRefused) {
    std::atomic<int> versions{0};
    std::thread first([&] { versions += teamSync::check(address); });
    std::thread second([&] { versions += teamSync::check(address); });
    first.join();
    second.join();
    EXPECT_EQ(versions, 2 * schema::version);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM vexo_schema"), 1);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM team_state WHERE key = 'database'"), 1);
    onServer("UPDATE vexo_schema SET version = 99");
    try {
        teamSync::check(address);
        FAIL() << "a newer server was used";
    } catch (const teamSync::Unreachable&) {
        FAIL() << "a newer server was taken for an unreachable one";
    } catch (const historyStore::StoreError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("newer version"));
    }
}

// A server nobody answers at: Unreachable soon, and neither its message nor the counts of what
// waits hold the password.
TEST(TeamSyncOffline, AClosedPortIsUnreachableSoonAndThePasswordIsNeverShown) {
    QTemporaryDir folder;
    const QString db = folder.path() + "/vexo.db";
    historyStore::addEvents("P1", pagerEvents(2), db);
    const teamDatabase::Address address =
        teamDatabase::parseUrl("postgresql://tech:s3cr%40t@127.0.0.1:1/vexo?sslmode=disable");
    QElapsedTimer clock;
    clock.start();
    try {
        teamSync::sync(address, db);
        FAIL() << "a closed port was reached";
    } catch (const teamSync::Unreachable& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_FALSE(message.contains("s3cr")) << message.toStdString();
        EXPECT_TRUE(message.contains("127.0.0.1")) << message.toStdString();
    }
    EXPECT_LT(clock.elapsed(), teamSync::Server::connectTimeoutS * 1000);
    EXPECT_EQ(teamSync::waiting(db).events, 2);
}

// The company moves to another server: the first sync with it sends everything this computer
// holds, whatever the old one got already.
TEST_F(TeamSync, ANewServerGetsEverythingThisComputerHolds) {
    Computer a;
    siteBook::addSite({"Birkenhof", "", "", ""}, a.db());
    siteBook::record({"P3", "PAGER", "2.0", ""}, siteBook::Action::read, {}, std::nullopt, a.db());
    siteBook::attach("Birkenhof", "P3", siteBook::NewDevice::refused, a.db());
    historyStore::addEvents("P3", pagerEvents(20), a.db());
    teamSync::sync(address, a.db());
    onServer("CREATE DATABASE moved");
    teamDatabase::Address moved = address;
    moved.name = "moved";

    const teamSync::Report report = teamSync::sync(moved, a.db());
    EXPECT_EQ(report.sent.sites, 1);
    EXPECT_EQ(report.sent.devices, 1);
    EXPECT_EQ(report.sent.events, 20);
    Computer b;
    teamSync::sync(moved, b.db());
    EXPECT_EQ(siteBook::devicesAt("Birkenhof", b.db()).size(), 1u);
    EXPECT_EQ(teamSync::sync(address, a.db()).sent.events, 20) << "and back again";
}

// The program ends while a sync sends: the sync stops after the batch it is at, keeps what it
// sent, and the next one sends the rest; none starts meanwhile.
TEST_F(TeamSync, AProgramEndingStopsItsSyncAfterABatchAndTheNextSendsTheRest) {
    Computer a;
    historyStore::addEvents("P8", pagerEvents(1200), a.db());
    teamSync::testHooks::betweenBatches() = [] { teamSync::stopAll(); };
    EXPECT_THROW(teamSync::sync(address, a.db()), historyStore::StoreError);
    EXPECT_EQ(teamSync::waiting(a.db()).events, 700);
    EXPECT_THROW(teamSync::sync(address, a.db()), historyStore::StoreError);
    EXPECT_EQ(teamSync::waiting(a.db()).events, 700);
    teamSync::testHooks::betweenBatches() = nullptr;
    teamSync::testHooks::allowSyncsAgain();
    EXPECT_EQ(teamSync::sync(address, a.db()).sent.events, 700);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM events"), 1200);
}

// A row no program of ours wrote (a 1 MB "image" put on the server by hand) is left there: the
// sync brings the rest and holds no more than its bound in memory.
TEST_F(TeamSync, ARowTooLargeForAnyImageIsLeftOnTheServer) {
    Computer a, b;
    teamSync::check(address);
    onServer("INSERT INTO images (serial, kind, taken, crc, origin, data, pending, revision) VALUES ('P9',"
             " 'PAGER', '2026-12-01T00:00:00', 1, 'read', decode(repeat('00', 1048576), 'hex'), 0,"
             " nextval('revisions'))");
    imageStore::keep({"P9", "PAGER", "2026-12-02T00:00:00", 2, false, QByteArray(780, 'x')}, a.db());
    teamSync::sync(address, a.db());

    EXPECT_EQ(teamSync::sync(address, b.db()).received.images, 1);
    const std::optional<imageStore::StoredImage> kept = imageStore::newest("P9", b.db());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, QByteArray(780, 'x'));
}
