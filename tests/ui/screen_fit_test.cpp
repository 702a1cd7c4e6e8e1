// On a small laptop screen (1280 x 720) every dialog and the main window fit, with every button
// in view; a dialog opened over a window larger than the screen stays on the screen.
#include "device/backups.h"
#include "device/file_kinds.h"
#include "store/site_book.h"
#include "transmitters_fixture.h"
#include "ui/about_dialog.h"
#include "ui/alert_dialog.h"
#include "ui/change_list_dialog.h"
#include "ui/file_questions.h"
#include "ui/overlay_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/restore_backup_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/site_form.h"
#include "ui/site_question_dialog.h"
#include "ui/site_report_dialog.h"
#include "ui/sites_dialog.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QLayout>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// 1280 x 720 without the title bar of a dialog.
const QSize laptop(1280, 720 - OverlayDialog::titleBarAllowance);

// The dialog at most as large as the room: it can be that small (its layout's minimum), and
// every button it shows lies inside it.
void expectFits(QWidget* dialog, const QSize& room, const QString& name) {
    // Stops the test with the dialog's name instead of dereferencing null when an opener returns
    // nothing.
    ASSERT_NE(dialog, nullptr) << name.toStdString();
    // Asks for at most the room. Activating the layout then applies its minimum, so a dialog that
    // needs more stays larger and fails the size checks.
    dialog->resize(dialog->size().boundedTo(room));
    if (dialog->layout() != nullptr) {
        dialog->layout()->activate();
    }
    // Lets pending layout and resize events settle before anything is measured.
    QApplication::processEvents();
    EXPECT_LE(dialog->width(), room.width()) << name.toStdString();
    EXPECT_LE(dialog->height(), room.height()) << name.toStdString();
    // Checks only buttons visible within the dialog, of any kind, including tool and radio
    // buttons; each must lie wholly inside the dialog's rect.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(dialog)) {
            // Maps the button's top-left corner into dialog coordinates, so buttons nested in
            // inner widgets are placed correctly.
            const QRect place(button->mapTo(dialog, QPoint(0, 0)), button->size());
            EXPECT_TRUE(dialog->rect().contains(place))
                << name.toStdString() << ": \"" << button->text().toStdString() << "\" at " << place.y()
                << " of " << dialog->height();
        }
    }
}

const QString careHome = QStringLiteral("Birchwood Care Home");

void fillSiteBook() {
    siteBook::addSite({careHome, "14 Birch Road, Leeds LS6 2AB", "Ann Miller (manager), 0113 496 0321",
                       "Panel in the nurses' office, ground floor.\nKey at the front desk.\nCode 4711."});
    // Twelve serials, PN2025-300 to PN2025-311, are recorded and attached to the care home, so the
    // Sites dialog has rows to lay out.
    for (int n = 0; n < 12; ++n) {
        const QString serial = QStringLiteral("PN2025-%1").arg(300 + n);
        siteBook::record({serial, "PAGER_NEXT_GEN", "V401", QStringLiteral("Ward %1").arg(n)},
                         siteBook::Action::read);
        siteBook::attach(careHome, serial);
    }
}

} // namespace

TEST(ScreenFit, EveryDialogAndTheWindowFitALaptopScreenWithTheirButtonsInView) {
    TransmittersWindow shown(DeviceType::RECEIVER_NEXT_GEN, laptop);
    QWidget* window = shown.window.get();
    fillSiteBook();
    screenConnection().serialNumber = "RC00A104711";
    // Keeps one backup under this serial before the restore-backup dialog is opened.
    backups::keep(screenConnection().serialNumber, QByteArray(780, '\0'), QDateTime::currentDateTime());

    // The window's layout minimum must fit the laptop before the window is shrunk to that size.
    EXPECT_LE(window->minimumSizeHint().width(), laptop.width());
    EXPECT_LE(window->minimumSizeHint().height(), laptop.height());
    expectFits(window, laptop, "main window");

    QStringList manyChanges;
    QStringList menuLines;
    // Thirty-eight change lines, 38 menu lines and an alert text of 12 repeated sentences give the
    // dialogs more content than fits on the screen.
    for (int n = 1; n <= 38; ++n) {
        manyChanges << QStringLiteral("Transmitter %1: name 'Room %1' -> 'Room %1 bed'").arg(n);
        menuLines << QStringLiteral("Menu line %1, text 'Menu' -> 'Menü'").arg(n);
    }
    const QString longMessage =
        QString("The wireless ID 1A2B3C is already learned in slot 12. ").repeated(12);
    // Each entry names a dialog and opens it over the window; the loop below measures the dialog
    // and then closes it.
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } dialogs[] = {
        {"sites", [&] { return showSitesDialog(window); }},
        {"settings", [&] { return showSettingsDialog(window); }},
        {"about", [&] { return showDataAlert(window); }},
        {"alert", [&] { return showAlertDialog(window, "Vexo Tools", longMessage); }},
        {"restore backup", [&] { return showRestoreBackupDialog(window); }},
        {"changes, menu texts open",
         [&] {
             QDialog* dialog = showChangeListDialog(window, "Save", "Changes", manyChanges,
                                                    {"Menu texts: 38 lines", menuLines}, "Write", [] {});
             // Unfolds the menu-text lines so the dialog is measured with them shown.
             dialog->findChild<QToolButton*>("foldedChangesLine")->click();
             return dialog;
         }},
        {"file kind",
         [&] {
             return askFileKind(window, longMessage,
                                {fileKinds::kindNamed("receiver"), fileKinds::kindNamed("repeater"),
                                 fileKinds::kindNamed("pager")},
                                [](const fileKinds::FileKind&) {});
         }},
        {"site question",
         [&] {
             return askForSiteDialog(window, "PN2025-00320", {careHome, "Oak Court"},
                                     [](const SiteChoice&) {});
         }},
        {"site report", [&] { return askSiteReport(window, careHome); }},
        {"new site", [&] { return askNewSite(window, [](const QString&) {}); }},
        {"loader", [&] { return showLoaderDialog(window); }},
        {"transmitter", [&] { return shown.openTransmitterDialog(1); }},
    };
    // The Sites dialog is measured once per tab, after the care home is chosen, because each tab
    // shows different content and buttons.
    for (const auto& [name, open] : dialogs) {
        QWidget* dialog = open();
        if (auto* sites = qobject_cast<SitesDialog*>(dialog)) {
            ASSERT_TRUE(sites->chooseSite(careHome));
            for (int tab = 0; tab < sites->tabs()->count(); ++tab) {
                sites->tabs()->setCurrentIndex(tab);
                expectFits(dialog, laptop, QStringLiteral("sites, tab %1").arg(tab));
            }
        } else {
            expectFits(dialog, laptop, QString::fromLatin1(name));
        }
        // Only QDialogs are rejected; processEvents then lets each one close before the next
        // opens.
        if (auto* closing = qobject_cast<QDialog*>(dialog)) {
            closing->reject();
        }
        QApplication::processEvents();
    }
}

// On the tests' screen (1280 x 720, see tests/support): the window opens no larger than the
// screen, and the Sites dialog over a window larger than the screen lies wholly on the screen.
TEST(ScreenFit, TheWindowOpensOnTheScreenAndADialogOverALargerWindowStaysOnIt) {
    WindowFixture fixture;
    // availableGeometry leaves out areas such as task bars, so it is the room a window may use.
    const QRect screen = fixture.window->screen()->availableGeometry();
    EXPECT_LE(fixture.window->width(), screen.width());
    EXPECT_LE(fixture.window->height(), screen.height() - OverlayDialog::titleBarAllowance);
    // Makes the window 200 px larger than the screen in each direction and moves it 100 px past
    // the top-left corner, so a dialog centred over it would spill off the screen.
    fixture.window->resize(screen.size() + QSize(200, 200));
    fixture.window->move(-100, -100);
    fillSiteBook();
    for (QDialog* dialog : {static_cast<QDialog*>(showSitesDialog(fixture.window.get())),
                            showAlertDialog(fixture.window.get(), "Vexo Tools", "Text")}) {
        QApplication::processEvents();
        // frameGeometry includes the title bar, so the whole dialog must lie within the available
        // area.
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
            << dialog->objectName().toStdString() << " at " << dialog->x() << "," << dialog->y() << " size "
            << dialog->width() << "x" << dialog->height() << " on " << screen.width() << "x"
            << screen.height();
        dialog->reject();
    }
}
