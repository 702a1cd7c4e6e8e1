#include "core/settings_file.h"
#include "database_probe.h"
#include "store/history_store.h"
#include "store/site_book.h"
#include "test_support.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

using namespace siteBook;

namespace {

QStringList serialsOf(const std::vector<Device>& devices) {
    QStringList serials;
    for (const Device& device : devices) {
        serials << device.serial;
    }
    return serials;
}

} // namespace

// A database the previous version made (schema 3: events, log files, pagers' names) gains the
// site book and keeps its history.
TEST(SiteBook, AVersionThreeDatabaseGainsTheSiteBookAndKeepsItsHistory) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    const QString path = historyStore::databasePath();
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(
        path, {firstEventsTable, firstLogFilesTable,
               "CREATE INDEX events_by_time ON events (serial, occurred, position)",
               "CREATE TABLE pagers (serial TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '',"
               " last_read TEXT NOT NULL)",
               "INSERT INTO events (serial, identity, occurred, transmitter, name, alarm, first_read)"
               " VALUES ('P1', x'01', '2025-05-05T05:05:05', 2, 'Bed 3', 1, '2025-05-06T10:00:00')",
               "INSERT INTO pagers (serial, name, last_read) VALUES ('P1', 'Ward B', '2025-05-06T10:00:00')",
               "PRAGMA user_version = 3"}));

    addSite({"Elm House", "1 Elm Road", "Ann", ""});
    record({"P1", "pager", "2.10", "Ward B"}, Action::read);
    EXPECT_EQ(userVersion(path), historyStore::schemaVersion);
    EXPECT_GE(historyStore::schemaVersion, 5);
    ASSERT_EQ(historyStore::events("P1").size(), 1u);
    EXPECT_EQ(historyStore::events("P1")[0].name, "Bed 3");
    EXPECT_EQ(historyStore::pagerName("P1"), "Ward B");
    const std::optional<Site> site = findSite("Elm House");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->address, "1 Elm Road");
    EXPECT_EQ(site->contact, "Ann");
    ASSERT_EQ(journalOf("P1").size(), 1u);
}

// A database of schema 4 (the site book without the report's parties) gains them, empty, and
// keeps its sites; the parties are kept per site.
TEST(SiteBook, AVersionFourDatabaseGainsTheReportPartiesAndKeepsItsSites) {
    TemporaryDocuments documents;
    QDir().mkpath(settingsFile::programFolderPath());
    const QString path = historyStore::databasePath();
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(
        path, {firstEventsTable, firstLogFilesTable,
               "CREATE TABLE pagers (serial TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', last_read TEXT "
               "NOT NULL)",
               "CREATE TABLE sites (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, address TEXT NOT NULL"
               " DEFAULT '', contact TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '', created TEXT "
               "NOT NULL)",
               "CREATE TABLE devices (serial TEXT PRIMARY KEY, kind TEXT NOT NULL DEFAULT '', firmware TEXT "
               "NOT NULL"
               " DEFAULT '', name TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',"
               " site INTEGER REFERENCES sites (id))",
               "CREATE TABLE journal (id INTEGER PRIMARY KEY, serial TEXT NOT NULL, time TEXT NOT NULL,"
               " action TEXT NOT NULL, changes TEXT NOT NULL DEFAULT '[]', verified INTEGER)",
               "INSERT INTO sites (name, address, created) VALUES ('Elm House', '1 Elm Road', "
               "'2026-12-01T08:00:00')",
               "INSERT INTO sites (name, created) VALUES ('Oak Court', '2026-12-01T08:00:00')",
               "PRAGMA user_version = 4"}));

    EXPECT_EQ(reportParties("Elm House").technician, "");
    EXPECT_EQ(userVersion(path), historyStore::schemaVersion);
    EXPECT_EQ(findSite("Elm House")->address, "1 Elm Road");
    rememberReportParties("Elm House", {" Tom Fixit ", "Ada Owner"});
    EXPECT_EQ(reportParties("Elm House").technician, "Tom Fixit");
    EXPECT_EQ(reportParties("Elm House").customer, "Ada Owner");
    EXPECT_EQ(reportParties("Oak Court").customer, "") << "each site keeps its own";
    EXPECT_THROW(reportParties("Nowhere"), SiteError);
    EXPECT_THROW(rememberReportParties("Nowhere", {"Tom", "Ada"}), SiteError);
}

// Attaching a device at another site moves it there: it is at one site at most, and the
// journal made before the move shows at its new site.
TEST(SiteBook, AttachingMovesADeviceFromOneSiteToAnother) {
    TemporaryDocuments documents;
    addSite({"North", "", "", ""});
    addSite({"South", "", "", ""});
    record({"R7", "receiver", "1.4", "Hall"}, Action::read);
    attach("North", "R7");
    attach("North", "P2", NewDevice::allowed); // never seen: known by its serial number alone
    EXPECT_EQ(serialsOf(devicesAt("North")), (QStringList{"P2", "R7"}));

    EXPECT_EQ(attach("South", "R7"), "North");
    EXPECT_EQ(serialsOf(devicesAt("North")), QStringList{"P2"});
    const std::vector<Device> south = devicesAt("South");
    ASSERT_EQ(serialsOf(south), QStringList{"R7"});
    EXPECT_EQ(south[0].kind, "receiver");
    EXPECT_EQ(south[0].firmware, "1.4");
    EXPECT_EQ(south[0].name, "Hall");
    EXPECT_EQ(south[0].site, "South");
    EXPECT_FALSE(south[0].lastRead.isEmpty());
    EXPECT_TRUE(south[0].lastWrite.isEmpty());
    // The read made at North shows where the device is now; the move shows at both sites.
    const std::vector<JournalEntry> atSouth = siteJournal("South");
    ASSERT_EQ(atSouth.size(), 2u);
    EXPECT_EQ(atSouth[0].action, Action::read);
    EXPECT_EQ(atSouth[1].action, Action::move);
    EXPECT_EQ(atSouth[1].changes, (QStringList{"North", "South"}));
    const std::vector<JournalEntry> atNorth = siteJournal("North");
    ASSERT_EQ(atNorth.size(), 1u);
    EXPECT_EQ(atNorth[0].action, Action::move);
    EXPECT_EQ(atNorth[0].serial, "R7");
    EXPECT_EQ(atNorth[0].changes, (QStringList{"North", "South"}));
    EXPECT_EQ(attach("South", "R7"), "") << "attached where it is: no move";
    EXPECT_EQ(siteJournal("South").size(), 2u);

    EXPECT_THROW(attach("West", "R7"), SiteError);
    EXPECT_THROW(addSite({"South", "", "", ""}), SiteError);
    EXPECT_THROW(addSite({"  ", "", "", ""}), SiteError);
    EXPECT_EQ(findDevice("R7")->site, "South");
}

// The journal keeps every entry in the order made, with a write's change list and whether it
// was verified; a later record with a value the device did not report keeps the one noted.
TEST(SiteBook, TheJournalKeepsEntriesInTheOrderMadeWithChangesAndVerification) {
    TemporaryDocuments documents;
    addSite({"Elm House", "", "", ""});
    attach("Elm House", "P1", NewDevice::allowed);
    attach("Elm House", "R1", NewDevice::allowed);
    record({"P1", "pager", "2.10", "Ward B"}, Action::read);
    record({"R1", "receiver", "1.0", ""}, Action::read);
    record({"P1", "pager", "", ""}, Action::write,
           {"Buzzer volume: 3 -> 5", "Transmitter 2: name 'A' -> 'B'"}, true);
    record({"P1", "pager", "", ""}, Action::write, {}, false);
    record({"X9", "repeater", "", ""}, Action::read); // at no site

    const std::vector<JournalEntry> journal = siteJournal("Elm House");
    ASSERT_EQ(journal.size(), 4u);
    const std::vector<std::pair<QString, Action>> expected{
        {"P1", Action::read}, {"R1", Action::read}, {"P1", Action::write}, {"P1", Action::write}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(journal[i].serial, expected[i].first) << i;
        EXPECT_EQ(journal[i].action, expected[i].second) << i;
        EXPECT_FALSE(journal[i].time.isEmpty()) << i;
        if (i > 0) {
            EXPECT_GT(journal[i].id, journal[i - 1].id);
        }
    }
    EXPECT_FALSE(journal[0].verified.has_value());
    EXPECT_EQ(journal[2].changes, (QStringList{"Buzzer volume: 3 -> 5", "Transmitter 2: name 'A' -> 'B'"}));
    EXPECT_EQ(journal[2].verified, std::optional<bool>(true));
    EXPECT_EQ(journal[3].verified, std::optional<bool>(false));
    EXPECT_EQ(journalOf("X9").size(), 1u);

    const std::optional<Device> pager = findDevice("P1");
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->firmware, "2.10");
    EXPECT_EQ(pager->name, "Ward B");
    EXPECT_FALSE(pager->lastWrite.isEmpty());
    for (const auto& [action, key] : std::vector<std::pair<Action, QString>>{{Action::read, "read"},
                                                                             {Action::write, "write"},
                                                                             {Action::backup, "backup"},
                                                                             {Action::firmware, "firmware"},
                                                                             {Action::restore, "restore"},
                                                                             {Action::move, "move"}}) {
        EXPECT_EQ(actionKey(action), key);
        EXPECT_EQ(actionFromKey(key), action);
    }
    EXPECT_FALSE(actionFromKey("erase"));
}

// A site's details change in place; renamed, it keeps its devices and journal, and a name
// another site has (or none) is refused without changing anything.
TEST(SiteBook, ASiteIsEditedAndRenamedWithItsDevicesAndJournal) {
    TemporaryDocuments documents;
    addSite({"Elm House", "1 Elm Road", "Ann", ""});
    addSite({"Oak Court", "", "", ""});
    record({"P1", "PAGER", "2.10", "Ward B"}, Action::read);
    attach("Elm House", "P1");

    updateSite("Elm House", {"Elm House Care", "3 Elm Road", "Bob, 0171 555", "Key at the desk"});
    EXPECT_FALSE(findSite("Elm House"));
    const std::optional<Site> renamed = findSite("Elm House Care");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->address, "3 Elm Road");
    EXPECT_EQ(renamed->contact, "Bob, 0171 555");
    EXPECT_EQ(renamed->notes, "Key at the desk");
    EXPECT_EQ(serialsOf(devicesAt("Elm House Care")), QStringList{"P1"});
    EXPECT_EQ(siteJournal("Elm House Care").size(), 1u);

    EXPECT_THROW(updateSite("Elm House Care", {"Oak Court", "", "", ""}), SiteError);
    EXPECT_THROW(updateSite("Elm House Care", {" ", "", "", ""}), SiteError);
    EXPECT_THROW(updateSite("Nowhere", {"Nowhere", "", "", ""}), SiteError);
    EXPECT_EQ(findSite("Elm House Care")->address, "3 Elm Road");
    EXPECT_EQ(sites().size(), 2u);
}

// The window offers a site once per device: not for one at a site, never again after "Not now"
// (also after a restart, and while it is at no site), and not for a device without a serial.
TEST(SiteBook, TheSiteQuestionIsDueOnceForADeviceAtNoSite) {
    TemporaryDocuments documents;
    addSite({"Elm House", "", "", ""});
    record({"P1", "PAGER", "2.10", ""}, Action::read);
    record({"R1", "RECEIVER", "1.0", ""}, Action::read);
    EXPECT_TRUE(siteQuestionDue("P1"));
    EXPECT_TRUE(siteQuestionDue("NEVER-SEEN"));
    EXPECT_FALSE(siteQuestionDue("  "));

    attach("Elm House", "R1");
    EXPECT_FALSE(siteQuestionDue("R1"));
    declineSite(" P1 ");
    EXPECT_FALSE(siteQuestionDue("P1"));
    declineSite("P1"); // answered twice: still one answer
    EXPECT_FALSE(siteQuestionDue("P1"));
    EXPECT_TRUE(siteQuestionDue("P2"));
}

// Where a device hangs is noted, changed and cleared; a serial the book does not know is refused.
// A restore counts as the device's latest write, a backup does not.
TEST(SiteBook, ADeviceKeepsItsLocationAndARestoreIsItsLatestWrite) {
    TemporaryDocuments documents;
    addSite({"Elm House", "", "", ""});
    attach("Elm House", "R1", NewDevice::allowed);
    setLocation("R1", "  Nurse station, hall 2 ");
    EXPECT_EQ(findDevice("R1")->location, "Nurse station, hall 2");
    attach("Elm House", "R1");
    EXPECT_EQ(devicesAt("Elm House").front().location, "Nurse station, hall 2") << "attaching again keeps it";
    setLocation("R1", "");
    EXPECT_EQ(findDevice("R1")->location, "");
    EXPECT_THROW(setLocation("R404", "Cellar"), SiteError);
    EXPECT_FALSE(findDevice("R404"));

    record({"R1", "receiver", "", ""}, Action::backup, {"/backups/R1/a.bin"});
    EXPECT_TRUE(findDevice("R1")->lastWrite.isEmpty());
    record({"R1", "receiver", "", ""}, Action::restore, {"Buzzer volume: 3 -> 5"}, true);
    const std::vector<JournalEntry> journal = journalOf("R1");
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].changes, QStringList{"/backups/R1/a.bin"});
    EXPECT_EQ(findDevice("R1")->lastWrite, journal[1].time);
}

// Typed site input: a serial number no read has seen is attached only when allowed (then not
// read yet), one in another case is the device the book knows (the device's own spelling wins
// at its read), and control characters are refused wherever they are typed, changing nothing.
TEST(SiteBook, SerialNumbersAndTypedTextsAreChecked) {
    TemporaryDocuments documents;
    addSite({"Elm House", "", "", ""});
    EXPECT_THROW(attach("Elm House", "PG16C100001"), UnseenDeviceError);
    EXPECT_FALSE(findDevice("PG16C100001"));
    attach("Elm House", "pg16c100001", NewDevice::allowed);
    ASSERT_TRUE(findDevice("PG16C100001"));
    EXPECT_TRUE(findDevice("PG16C100001")->lastRead.isEmpty());

    record({"PG16C100001", "PAGER", "2.10", "Ward B"}, Action::read);
    const std::vector<Device> devices = devicesAt("Elm House");
    ASSERT_EQ(serialsOf(devices), QStringList{"PG16C100001"}) << "one device, spelled as it reports itself";
    EXPECT_FALSE(devices[0].lastRead.isEmpty());
    attach("Elm House", "pg16C100001");
    setLocation("Pg16c100001", "Hall");
    EXPECT_EQ(serialsOf(devicesAt("Elm House")), QStringList{"PG16C100001"});
    EXPECT_EQ(findDevice("pg16c100001")->location, "Hall");
    EXPECT_EQ(journalOf("pg16c100001").size(), 1u);

    const QString control[] = {QString("Ward\n2"),
                               QString("A\tB"),
                               QString("Esc\x1b[2J"),
                               QString("Del\x7f"),
                               QString("Line") + QChar(0x2028) + "break",
                               QString("C1") + QChar(0x85)};
    for (const QString& bad : control) {
        EXPECT_THROW(addSite({bad, "", "", ""}), SiteError);
        EXPECT_THROW(addSite({"Oak Court", bad, "", ""}), SiteError);
        EXPECT_THROW(addSite({"Oak Court", "", bad, ""}), SiteError);
        EXPECT_THROW(updateSite("Elm House", {"Elm House", "", bad, ""}), SiteError);
        EXPECT_THROW(setLocation("PG16C100001", bad), SiteError);
        EXPECT_THROW(attach("Elm House", bad, NewDevice::allowed), SiteError);
    }
    try {
        addSite({"Oak\nCourt", "", "", ""});
    } catch (const SiteError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("site name holds a control character (U+000A)"))
            << error.what();
    }
    EXPECT_EQ(sites().size(), 1u);
    EXPECT_EQ(findDevice("PG16C100001")->location, "Hall");
    EXPECT_EQ(serialsOf(devicesAt("Elm House")), QStringList{"PG16C100001"});
    addSite({"Oak Court", "", "", "Key at the desk\nAsk for Ann"}); // notes may take several lines
}
