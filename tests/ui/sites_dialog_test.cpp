// The Sites dialog over a prepared site book: the technician searches the sites, changes a
// site's details, sees its devices and journal, notes where a device hangs and adds a site;
// "Open last backup" opens a device's newest backup into the screens of the connected device;
// "Apply the site's transmitters" fills the connected device's rows for the normal Save.
#include "core/file_io.h"
#include "device/backups.h"
#include "device/programming.h"
#include "device_session.h"
#include "image/pager_layout.h"
#include "model/transmitter.h"
#include "sim/default_images.h"
#include "store/site_book.h"
#include "ui/site_form.h"
#include "ui/site_tables.h"
#include "ui/sites_dialog.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace siteBook;

namespace {

// Three sites; a receiver and a pager at Elm House (read, then the pager written twice), a
// repeater at no site.
void prepareSiteBook() {
    addSite({"Elm House", "1 Elm Road", "Ann Miller", ""});
    addSite({"Oak Court", "2 Oak Lane", "Bob Smith", ""});
    addSite({"Pine Lodge", "", "", "Key at the front desk"});
    record({"RC00A000001", "RECEIVER", "V312", "Nurse call"}, Action::read);
    record({"PN2025-0031", "PAGER_NEXT_GEN", "V401", "Ward 3"}, Action::read);
    record({"PN2025-0031", "PAGER_NEXT_GEN", "", ""}, Action::write, {"Buzzer volume: 3 -> 5"}, true);
    record({"PN2025-0031", "PAGER_NEXT_GEN", "", ""}, Action::write,
           {"Transmitter 2: name 'Bed 1' -> 'Bed 12'", "Vibration: off -> on"}, false);
    record({"RP2023-0042", "REPEATER", "V208", ""}, Action::read);
    attach("Elm House", "RC00A000001");
    attach("Elm House", "PN2025-0031");
}

QStringList columnTexts(QTableView* view, int col) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        texts << view->model()->index(row, col).data().toString();
    }
    return texts;
}

SitesDialog* openSites(WindowFixture& fixture) {
    fixture.window->mainMenu()->sitesAction()->trigger();
    return openDialog<SitesDialog>("sitesDialog");
}

} // namespace

TEST(SitesDialog, ListsAndSearchesSitesAndShowsTheDevicesAndJournalOfTheChosenOne) {
    WindowFixture fixture;
    prepareSiteBook();
    EXPECT_TRUE(fixture.window->mainMenu()->sitesAction()->isEnabled()) << "no device is needed";
    SitesDialog* sites = openSites(fixture);
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(columnTexts(sites->siteTable(), 0), (QStringList{"Elm House", "Oak Court", "Pine Lodge"}));
    EXPECT_EQ(sites->currentSite(), "Elm House");

    struct Search {
        const char* typed;
        QStringList shown;
    };
    for (const Search& search :
         {Search{"bob", {"Oak Court"}}, Search{"ELM ROAD", {"Elm House"}},
          Search{"front desk", {"Pine Lodge"}}, Search{"o", {"Elm House", "Oak Court", "Pine Lodge"}},
          Search{"pn2025", {"Elm House"}}, Search{"nurse call", {"Elm House"}}, Search{"RP2023", {}},
          Search{"nowhere", {}}}) {
        retypeField(sites->search(), search.typed);
        EXPECT_EQ(columnTexts(sites->siteTable(), 0), search.shown) << search.typed;
        // The chosen site stays chosen while it is shown; else the first shown is chosen.
        EXPECT_TRUE(search.shown.isEmpty() ? sites->currentSite().isEmpty()
                                           : search.shown.contains(sites->currentSite()))
            << search.typed;
        EXPECT_EQ(sites->tabs()->isEnabled(), !search.shown.isEmpty()) << search.typed;
    }
    sites->search()->clear();
    ASSERT_TRUE(sites->chooseSite("Elm House"));

    EXPECT_EQ(sites->form()->addressField()->text(), "1 Elm Road");
    EXPECT_EQ(sites->form()->contactField()->text(), "Ann Miller");
    EXPECT_EQ(sites->tabs()->tabText(1), "Devices (2)");
    EXPECT_EQ(columnTexts(sites->devices(), siteTables::serialColumn),
              (QStringList{"PN2025-0031", "RC00A000001"}));
    EXPECT_EQ(columnTexts(sites->devices(), siteTables::kindColumn),
              (QStringList{"Pager Next Gen.", "Receiver"}));
    EXPECT_EQ(columnTexts(sites->devices(), siteTables::nameColumn), (QStringList{"Ward 3", "Nurse call"}));
    EXPECT_EQ(columnTexts(sites->devices(), siteTables::firmwareColumn), (QStringList{"V401", "V312"}));
    const QStringList lastWrites = columnTexts(sites->devices(), siteTables::lastWriteColumn);
    EXPECT_EQ(lastWrites[0].size(), 10) << "the day: " << lastWrites[0].toStdString();
    EXPECT_TRUE(lastWrites[1].isEmpty()) << "the receiver was never written";

    // The journal: newest first, the changes of a write and whether it was verified.
    EXPECT_EQ(sites->tabs()->tabText(2), "Journal (4)");
    EXPECT_EQ(columnTexts(sites->journal(), siteTables::actionColumn),
              (QStringList{"Write", "Write", "Read", "Read"}));
    EXPECT_EQ(columnTexts(sites->journal(), siteTables::journalSerialColumn),
              (QStringList{"PN2025-0031", "PN2025-0031", "PN2025-0031", "RC00A000001"}));
    EXPECT_EQ(columnTexts(sites->journal(), siteTables::changesColumn)[0],
              "Transmitter 2: name 'Bed 1' -> 'Bed 12'; Vibration: off -> on");
    EXPECT_EQ(columnTexts(sites->journal(), siteTables::verifiedColumn), (QStringList{"No", "Yes", "", ""}));
    EXPECT_FALSE(columnTexts(sites->journal(), siteTables::timeColumn)[0].contains('T'));
    sites->showEntry(0);
    QDialog* entry = openDialog("journalEntryDialog");
    ASSERT_NE(entry, nullptr);
    const QString shown = entry->findChild<QLabel*>("alertMessage")->text();
    EXPECT_TRUE(
        shown.endsWith("Verified: No\n\nTransmitter 2: name 'Bed 1' -> 'Bed 12'\nVibration: off -> on"))
        << shown.toStdString();
    entry->accept();

    // Oak Court has nothing yet; the repeater at no site shows nowhere.
    ASSERT_TRUE(sites->chooseSite("Oak Court"));
    EXPECT_EQ(sites->devices()->model()->rowCount(), 0);
    EXPECT_EQ(sites->journal()->model()->rowCount(), 0);
    EXPECT_EQ(sites->form()->contactField()->text(), "Bob Smith");
}

TEST(SitesDialog, DetailsLocationAndNewSitesAreStoredAndATakenNameIsRefused) {
    WindowFixture fixture;
    prepareSiteBook();
    SitesDialog* sites = openSites(fixture);
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->chooseSite("Elm House"));

    retypeField(sites->form()->addressField(), "3 Elm Road, Leeds");
    sites->form()->notesField()->setPlainText("Panel in the office");
    sites->findChild<QPushButton*>("saveSiteButton")->click();
    EXPECT_EQ(findSite("Elm House")->address, "3 Elm Road, Leeds");
    EXPECT_EQ(findSite("Elm House")->notes, "Panel in the office");
    EXPECT_EQ(columnTexts(sites->siteTable(), 1)[0], "3 Elm Road, Leeds");

    // Renamed to another site's name: refused with a word, nothing changed.
    retypeField(sites->form()->nameField(), "Oak Court");
    sites->findChild<QPushButton*>("saveSiteButton")->click();
    EXPECT_EQ(DeviceSession::alertMessage(), "There is already a site named Oak Court.");
    openDialog("alertDialog")->accept();
    EXPECT_TRUE(findSite("Elm House"));
    // Renamed to a free name: the devices go with it.
    retypeField(sites->form()->nameField(), "Elm House Care");
    sites->findChild<QPushButton*>("saveSiteButton")->click();
    EXPECT_EQ(sites->currentSite(), "Elm House Care");
    EXPECT_EQ(sites->devices()->model()->rowCount(), 2);

    // The location is typed into the device's cell.
    auto* rows = qobject_cast<QStandardItemModel*>(sites->devices()->model());
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->item(0, siteTables::locationColumn)->isEditable());
    EXPECT_FALSE(rows->item(0, siteTables::nameColumn)->isEditable());
    rows->item(0, siteTables::locationColumn)->setText("Ward 3, nurses' room");
    EXPECT_EQ(findDevice("PN2025-0031")->location, "Ward 3, nurses' room");
    sites->reload();
    EXPECT_EQ(columnTexts(sites->devices(), siteTables::locationColumn)[0], "Ward 3, nurses' room");

    // A new site: an empty name is refused in the dialog, a good one is added and chosen.
    sites->findChild<QPushButton*>("newSiteButton")->click();
    QDialog* form = openDialog("newSiteDialog");
    ASSERT_NE(form, nullptr);
    form->findChild<QPushButton*>("okButton")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("newSiteProblem")->text(), "A site needs a name.");
    retypeField(form->findChild<QLineEdit*>("siteName"), "Birch Hall");
    retypeField(form->findChild<QLineEdit*>("siteContact"), "Carl, 0113 496 0000");
    form->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(openDialog("newSiteDialog"), nullptr);
    EXPECT_EQ(findSite("Birch Hall")->contact, "Carl, 0113 496 0000");
    EXPECT_EQ(sites->currentSite(), "Birch Hall");
    EXPECT_EQ(sites->siteTable()->model()->rowCount(), 4);
}

// "Open last backup" needs a backup and a connected device; with both it opens the newest
// backup like a programming file, and nothing is sent.
TEST(SitesDialog, OpenLastBackupOpensTheNewestBackupIntoTheConnectedDevice) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 3;
    DeviceSession session(setup);
    addSite({"Elm House", "", "", ""});

    // Before any connection: no backup, then a backup but no device to open it into.
    attach("Elm House", "RX-NEVER-READ", NewDevice::allowed);
    SitesDialog* sites = openSites(session);
    ASSERT_NE(sites, nullptr);
    sites->findChild<QPushButton*>("openLastBackupButton")->click();
    EXPECT_EQ(DeviceSession::alertMessage(), "No backup of the device RX-NEVER-READ has been kept yet.");
    openDialog("alertDialog")->accept();
    sites->reject();

    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QString connected = screenConnection().serialNumber.trimmed();
    attach("Elm House", connected);
    QByteArray edited = screenConnection().programData;
    edited[631] = 'Q'; // the receiver's name, as another visit left it
    backups::keep(connected, edited, QDateTime::currentDateTime().addSecs(60));
    const int writesBefore = session.device->receivedCount(frames::CMD_SET_DATA);

    sites = openSites(session);
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->chooseSite("Elm House"));
    sites->tabs()->setCurrentIndex(1);
    const int row = columnTexts(sites->devices(), siteTables::serialColumn).indexOf(connected);
    ASSERT_GE(row, 0);
    sites->devices()->setCurrentIndex(sites->devices()->model()->index(row, 0));
    sites->findChild<QPushButton*>("openLastBackupButton")->click();
    EXPECT_EQ(openDialog("sitesDialog"), nullptr) << "closed, so the opened image shows";
    EXPECT_EQ(screenConnection().programData, edited);
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), writesBefore) << "nothing sent";
}

TEST(SitesDialog, OpenLastBackupWithoutAConnectedDeviceSaysWhatIsNeeded) {
    WindowFixture fixture;
    addSite({"Elm House", "", "", ""});
    attach("Elm House", "RC00A000001", NewDevice::allowed);
    backups::keep("RC00A000001", QByteArray(780, '\0'), QDateTime::currentDateTime());
    SitesDialog* sites = openSites(fixture);
    ASSERT_NE(sites, nullptr);
    sites->findChild<QPushButton*>("openLastBackupButton")->click();
    EXPECT_TRUE(
        DeviceSession::alertMessage().startsWith("A backup opens into the screens of the connected device: "
                                                 "connect the device RC00A000001"));
    EXPECT_NE(openDialog("sitesDialog"), nullptr) << "stays open";
}

// The site's receiver was read on an earlier visit (its backup); a new pager of 16 is
// connected: "Apply the site's transmitters" fills its rows, nothing is sent, and the change
// list of the normal Save names the rows before the device gets them.
TEST(SitesDialog, ApplyFillsTheConnectedPagersRowsAndTheSaveListsThem) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 5; // a pager of 16
    DeviceSession session(setup);
    addSite({"Elm House", "", "", ""});
    record({"RC00A104711", "RECEIVER", "V312", "Nurse call"}, Action::read);
    attach("Elm House", "RC00A104711");
    const QString folder = backups::folderFor("RC00A104711");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFileAtomically(folder + "/20261201-100000.bin", sim::defaultsForCode(3).image); // a raw backup

    // Before a device is connected there is nothing to fill.
    SitesDialog* sites = openSites(session);
    ASSERT_NE(sites, nullptr);
    EXPECT_FALSE(sites->findChild<QPushButton*>("applySiteButton")->isEnabled());
    sites->reject();

    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const int writesBefore = session.device->receivedCount(frames::CMD_SET_DATA);
    sites = openSites(session);
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->chooseSite("Elm House"));
    QPushButton* apply = sites->findChild<QPushButton*>("applySiteButton");
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(openDialog("sitesDialog"), nullptr) << "closed, so the filled rows show";
    const QString said = DeviceSession::alertMessage();
    EXPECT_TRUE(said.contains(": 1 row changed, 4 transmitters added in free slots.")) << said.toStdString();
    EXPECT_TRUE(said.contains("Nothing is sent to the device until you save")) << said.toStdString();
    openDialog("alertDialog")->accept();
    EXPECT_EQ(transmittersTab::currentTransmitters()[6].wiId, "4d5e6f")
        << "the rows show the site's transmitters";
    EXPECT_EQ(session.device->receivedCount(frames::CMD_SET_DATA), writesBefore) << "nothing sent";

    ASSERT_TRUE(saveWithProgress(session.window.get(), readPagerProgrammingFromScreen));
    QDialog* changes = openDialog("changeListDialog");
    ASSERT_NE(changes, nullptr);
    QStringList listed;
    auto* list = changes->findChild<QListWidget*>("changeList");
    for (int i = 0; i < list->count(); ++i) {
        listed << list->item(i)->text();
    }
    EXPECT_TRUE(listed.contains("Transmitter 1, Name 'Room 3 call' -> 'Room 12 bed'"))
        << listed.join('\n').toStdString();
    EXPECT_TRUE(listed.contains("Transmitter 7, Wireless ID 0 -> 4D5E6F")) << listed.join('\n').toStdString();
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(session.waitForSaved());
    EXPECT_EQ(session.device->image().mid(pagerLayout::nameStart(0), 11), "Room 12 bed");
}

// "Site report...": the parties are prefilled with those remembered for the site; the file
// chooser is asked with the site's name, a cancelled choice leaves the question open, and the
// PDF is written where chosen, the parties remembered for the next report.
TEST(SitesDialog, TheSiteReportAsksThePartiesAndTheFileAndWritesThePdf) {
    WindowFixture fixture;
    FakeFileChooser& chooser = FakeFileChooser::install();
    prepareSiteBook();
    rememberReportParties("Elm House", {"Tom Baker", "Ann Miller"});
    SitesDialog* sites = openSites(fixture);
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->chooseSite("Elm House"));
    sites->findChild<QPushButton*>("siteReportButton")->click();
    QDialog* report = openDialog("siteReportDialog");
    ASSERT_NE(report, nullptr);
    auto* technician = report->findChild<QLineEdit*>("technicianField");
    auto* customer = report->findChild<QLineEdit*>("customerField");
    EXPECT_EQ(technician->text(), "Tom Baker");
    EXPECT_EQ(customer->text(), "Ann Miller");
    retypeField(customer, "Ann Miller, manager");

    report->findChild<QPushButton*>("okButton")->click(); // the chooser is cancelled
    EXPECT_EQ(chooser.questions, 1);
    EXPECT_TRUE(chooser.suggestedName.endsWith("/Elm_House.pdf")) << chooser.suggestedName.toStdString();
    EXPECT_EQ(openDialog("siteReportDialog"), report) << "still open";

    const QString path = fixture.documents.path() + "/handover";
    chooser.saveAnswer = path;
    report->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(openDialog("siteReportDialog"), nullptr);
    EXPECT_EQ(DeviceSession::alertMessage(), "The site report was saved to " + path + ".pdf.");
    EXPECT_TRUE(readFileBytes(path + ".pdf").startsWith("%PDF"));
    EXPECT_EQ(reportParties("Elm House").customer, "Ann Miller, manager");
    EXPECT_EQ(reportParties("Elm House").technician, "Tom Baker");
}
