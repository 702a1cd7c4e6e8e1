/*
 * Fills a site book with sample sites, devices and technician actions, then opens the Sites
 * dialog, the site question, the site report question and the new-site form in turn and saves each
 * as a picture under the given folder and prefix. saveSiteScreens calls prepareBook first so the
 * dialogs show that data, and prepareBook's static flag keeps a second call from adding the sites
 * again. Each dialog is rejected and settle() is called before the next opens. The result is the
 * AND of every save, so one failed picture makes it false while the others are still tried.
 */
#include "site_screens.h"

#include "core/app_error.h"
#include "store/site_book.h"
#include "ui/main_window.h"
#include "ui/site_form.h"
#include "ui/site_question_dialog.h"
#include "ui/site_report_dialog.h"
#include "ui/sites_dialog.h"

#include "shots.h"

#include <QTabWidget>
#include <QTableView>
#include <cstdio>

namespace {

const QString careHome = QStringLiteral("Birchwood Care Home");

// A care home with a receiver, a repeater and three pagers, their reads and writes; two more
// sites (beside the site of the site report's pictures, whose devices it leaves alone). Once per
// run: the documents folder is the run's own.
void prepareBook() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    // Set before the additions, so even when an AppError below cuts the filling short, a later
    // call does not try again.
    prepared = true;
    using namespace siteBook;
    // One try covers all the additions: the first failing call skips the rest, a message goes to
    // stderr, and the screens are still saved over whatever was added.
    try {
        addSite({careHome, "14 Birch Road, Leeds LS6 2AB", "Ann Miller (manager), 0113 496 0321",
                 "Panel in the nurses' office, ground floor. Key at the front desk."});
        addSite({"Oak Court Sheltered Housing", "2 Oak Lane, York", "Bob Smith", ""});
        addSite({"St. Mary's Day Clinic", "Church Street 5, Harrogate", "Reception, 01423 555 010", ""});
        struct Sample {
            const char* serial;
            const char* kind;
            const char* firmware;
            const char* name;
            const char* location;
        };
        const Sample devices[] = {
            {"RX2025-00211", "RECEIVER_NEXT_GEN", "V312", "Nurse call panel", "Nurses' office"},
            {"RP2025-00077", "REPEATER_NEXT_GEN", "V208", "", "Stairwell, 1st floor"},
            {"PN2025-00318", "PAGER_NEXT_GEN", "V401", "Ward 3 Nurse Station", "Ward 3"},
            {"PN2025-00319", "PAGER_NEXT_GEN", "V401", "Night Desk", "Ground floor, night desk"},
            {"PG2019-01234", "PAGER", "V145", "Kitchen", ""},
        };
        // The reads below are made under this name; the name is then switched to a second
        // technician for the writes and cleared with an empty value at the end.
        nameTechnician("Ann Miller");
        for (const Sample& device : devices) {
            // Each device is read, attached to the care home and given its location; empty strings
            // are passed as they stand, so the repeater has no name and the old pager no location.
            record({device.serial, device.kind, device.firmware, device.name}, Action::read);
            attach(careHome, device.serial);
            setLocation(device.serial, device.location);
        }
        nameTechnician("Tom Baker"); // a colleague sharing the team database
        // The two writes pass lists of change lines and differ in the final flag, true here and
        // false for the second pager.
        record({"PN2025-00318", "PAGER_NEXT_GEN", "", ""}, Action::write,
               {"Transmitter 3: name 'Room 12' -> 'Room 12 bed'",
                "Transmitter 3: type 'Pull cord' -> 'Bed sensor'", "Buzzer volume (day): 3 -> 5"},
               true);
        record({"PN2025-00319", "PAGER_NEXT_GEN", "", ""}, Action::write, {"Vibration (day): off -> on"},
               false);
        // A firmware action between two reads of the receiver: it is first read at V312 and
        // afterwards at V314.
        record({"RX2025-00211", "RECEIVER_NEXT_GEN", "", ""}, Action::firmware);
        record({"RX2025-00211", "RECEIVER_NEXT_GEN", "V314", ""}, Action::read);
        nameTechnician({});
    } catch (const AppError& error) {
        std::fprintf(stderr, "vexo_screenshots: site book: %s\n", error.what());
    }
}

} // namespace

bool saveSiteScreens(MainWindow& window, const QDir& folder, const QString& prefix) {
    prepareBook();
    bool ok = true;
    // For a prefix "shot", the devices tab at 800x600 is saved as "shot_sites_devices_800x600".
    for (const QSize size : windowSizes()) {
        window.resize(size);
        window.build();
        settle();
        SitesDialog* sites = showSitesDialog(&window);
        sites->chooseSite(careHome);
        const char* tabs[] = {"details", "devices", "journal"};
        // The count 3 must match the tabs array, whose names are taken as the dialog's tabs in
        // index order.
        for (int tab = 0; tab < 3; ++tab) {
            sites->tabs()->setCurrentIndex(tab);
            ok &= save(sites, folder,
                       QStringLiteral("%1_sites_%2_%3x%4")
                           .arg(prefix, tabs[tab])
                           .arg(size.width())
                           .arg(size.height()));
        }
        sites->reject();
        settle();
    }
    // The remaining dialogs are saved once, at screenSize() only.
    window.resize(screenSize());
    window.build();
    // The serial is not one of the book's devices; the callback does nothing, so the dialog is
    // only shown and then rejected.
    QDialog* question = askForSiteDialog(&window, QStringLiteral("PN2025-00320"),
                                         {careHome, "Oak Court Sheltered Housing", "St. Mary's Day Clinic"},
                                         [](const SiteChoice&) {});
    ok &= save(question, folder, prefix + "_site_question");
    question->reject();
    settle();
    // The parties are stored before the report question opens; if storing fails, the message is
    // printed and the dialog is still saved.
    try {
        siteBook::rememberReportParties(careHome, {"Tom Baker", "Ann Miller (manager)"});
    } catch (const AppError& error) {
        std::fprintf(stderr, "vexo_screenshots: site book: %s\n", error.what());
    }
    QDialog* report = askSiteReport(&window, careHome);
    ok &= save(report, folder, prefix + "_site_report_dialog");
    report->reject();
    settle();
    QDialog* newSite = askNewSite(&window, [](const QString&) {});
    ok &= save(newSite, folder, prefix + "_new_site");
    newSite->reject();
    settle();
    return ok;
}
