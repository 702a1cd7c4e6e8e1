/*
 * Drives a simulated "Next Gen." pager through its settings tab as a technician would. Each test
 * builds a PagerSession, connects and reads first, since the widgets show only what the read
 * decoded, then acts on widgets found by object name. It checks three things: what the screens
 * show, what the settingsTabPager functions hold, and which bytes the simulated device stored.
 * Save tests click the save button, confirm the change list, and advance the test clock until the
 * console reports the save complete. Later tests cover restoring a backup, the unsaved-work
 * question and the folded menu-text line shown after a language switch.
 */
#include "core/main_state.h"
#include "device/backups.h"
#include "device/device_image.h"
#include "device/screen_connection.h"
#include "device_session.h"
#include "i18n/i18n_manager.h"
#include "image/log_file.h"
#include "link/connection.h"
#include "model/pager_settings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace settingsTabPager;

namespace {

// Code 7 selects the pager model, and the serial is the name the log file and backups are kept
// under.
sim::SimulatedDeviceSetup nextGenPager(const QString& serial) {
    sim::SimulatedDeviceSetup setup;
    setup.code = 7;
    setup.serialNumber = serial;
    return setup;
}

// A technician's session on the settings tab of a simulated "Next Gen." pager.
struct PagerSession : SettingsPageSession {
    // The default serial is the one the tests below use for logFilePath and backups::keep, so
    // changing it alone breaks those checks.
    explicit PagerSession(const QString& serial = "PN64B600124")
        : SettingsPageSession(nextGenPager(serial), PageKind::PagerSettings) {}

    // Opens the time box's picker, sets the time and confirms (or cancels).
    void pickTime(const char* box, QTime time, bool confirm = true) {
        // The click opens the picker, which openDialog then finds by its object name.
        find<QPushButton>(box)->click();
        auto* dialog = openDialog("timePickerDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QTimeEdit*>("timeEdit")->setTime(time);
        dialog->findChild<QPushButton*>(confirm ? "okButton" : "cancelButton")->click();
        // Redraws so the time box's caption reflects the stored time before the caller reads it.
        redraw();
    }
};

} // namespace

TEST(PagerSettingsPage, ShowsTheReadValuesAndStoresEachChange) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // These values come from the simulated pager's default image, decoded by the read.
    EXPECT_EQ(session.find<QPushButton>("dayTimeBox")->text(), "07:00");
    EXPECT_EQ(session.find<QPushButton>("nightTimeBox")->text(), "22:30");
    EXPECT_EQ(session.find<QLabel>("volumeDaySliderValue")->text(), "4");
    EXPECT_EQ(session.find("pinCodeField")->text(), "1234");
    EXPECT_EQ(session.find("devNameField")->text(), "Night shift");

    struct TimeCase {
        QTime picked;
        bool confirm;
        const char* shown;
    };
    // The cases run in order and share one session: the last one cancels noon, so the box must
    // still show 00:00 from the confirmed case before it.
    for (const TimeCase& c : {TimeCase{QTime(7, 5), true, "07:05"}, TimeCase{QTime(23, 59), true, "23:59"},
                              TimeCase{QTime(0, 0), true, "00:00"}, TimeCase{QTime(12, 0), false, "00:00"}}) {
        session.pickTime("dayTimeBox", c.picked, c.confirm);
        EXPECT_EQ(session.find<QPushButton>("dayTimeBox")->text(), c.shown);
    }
    // The model keeps the last confirmed time, midnight, not the cancelled 12:00.
    EXPECT_EQ(initialTimeDay(), QTime(0, 0));

    // Setting the slider's value directly reaches the model as a double and updates the value
    // label beside it.
    session.find<QSlider>("volumeNightSlider")->setValue(3);
    EXPECT_EQ(buzzerVolumeNight, 3.0);
    EXPECT_EQ(session.find<QLabel>("volumeNightSliderValue")->text(), "3");

    // Each radio is looked up inside its group, because findChild returns the first widget with
    // that name and these names are not unique to one group.
    session.page->findChild<QWidget*>("pagerShutDownGroup")->findChild<QRadioButton*>("frm_no")->click();
    EXPECT_FALSE(getPagerShutDown());
    session.page->findChild<QWidget*>("dayNightGroup")->findChild<QRadioButton*>("frm_from")->click();
    EXPECT_FALSE(getDayNight());
}

TEST(PagerSettingsPage, TheTimePickerButtonsSpeakTheUsersLanguage) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // German is loaded after the read but before the picker opens, so the picker must take its
    // captions at opening time.
    I18Manager().readFileContent("DEUTSCH");
    session.find<QPushButton>("dayTimeBox")->click();
    auto* dialog = openDialog("timePickerDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>("okButton")->text(), "OK");
    EXPECT_EQ(dialog->findChild<QPushButton*>("cancelButton")->text(), "Abbrechen");
    dialog->findChild<QPushButton*>("cancelButton")->click();
}

TEST(PagerSettingsPage, PinFieldKeepsDigitsOnlyAndAtMostFour) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Non-digits are dropped first and the rest is cut to four, so "123456" keeps "1234".
    for (const Case& c : {Case{"98a7", "987"}, Case{"1 2-3", "123"}, Case{"123456", "1234"}}) {
        session.retype("pinCodeField", c.typed);
        EXPECT_EQ(session.find("pinCodeField")->text(), c.kept) << c.typed;
    }
    QLineEdit* pin = session.find("pinCodeField");
    pin->clear();
    // insert() puts text in the field in one step, as a paste does, yet the filter still applies
    // and the controller gets only "456".
    pin->insert("4x5y6"); // a paste
    EXPECT_EQ(pinCodeController().text(), "456");
}

TEST(PagerSettingsPage, DayAndNightColumnsStackInNarrowWindows) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    auto* page = dynamic_cast<SettingsPagerTab*>(session.page);
    // At 1300 and 800 pixels wide the page keeps three columns; at 480 it stacks them.
    for (const auto& [size, three] : {std::pair{QSize(1300, 800), true}, std::pair{QSize(800, 600), true},
                                      std::pair{QSize(480, 640), false}}) {
        session.window->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(page->threeColumns(), three) << size.width();
        const int dayX = session.find<QPushButton>("dayTimeBox")->mapTo(page, QPoint()).x();
        const int nightX = session.find<QPushButton>("nightTimeBox")->mapTo(page, QPoint()).x();
        // When stacked, the day and night time boxes start at the same x; side by side they do
        // not.
        EXPECT_EQ(dayX == nightX, !three) << size.width();
    }
}

TEST(PagerSettingsSave, ChangedTimeVolumeAndPinReachThePagerAndComeBack) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    // Four edits in one save: day time, day volume, PIN and name, each checked at its byte offset
    // below.
    session.pickTime("dayTimeBox", QTime(6, 45));
    session.find<QSlider>("volumeDaySlider")->setValue(1);
    session.retype("pinCodeField", "4201");
    session.retype("devNameField", "Ward 9");
    ConsoleCapture console;
    QTest::mouseClick(session.find<QPushButton>("btnSave"), Qt::LeftButton);
    ASSERT_TRUE(confirmWrite()) << "the changes are shown first";
    ASSERT_TRUE(session.clock.advanceUntil([&] { return console.contains("Save programming completed!"); },
                                           60000, 5));
    const QByteArray stored = session.device->image();
    // 06:45 is stored as hour then minute, one byte each: 0x06 and 0x2d, which is 45.
    EXPECT_EQ(stored.mid(3180, 2).toHex(), "062d");
    EXPECT_EQ(static_cast<int>(stored[3168]), 1);
    // The PIN 4201 is stored one digit per byte.
    EXPECT_EQ(stored.mid(3175, 4).toHex(), "04020001");
    EXPECT_EQ(stored.mid(3152, 16), QByteArray("Ward 9").leftJustified(16, ' '));
    // The device image must equal the program's copy, which the save's read back refreshed.
    EXPECT_EQ(stored, screenConnection().programData) << "the pager holds exactly what was encoded";

    // Read it again: the screens show what was stored, and the log file holds each event once.
    session.breakConnection();
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    EXPECT_EQ(session.find<QPushButton>("dayTimeBox")->text(), "06:45");
    EXPECT_EQ(session.find<QLabel>("volumeDaySliderValue")->text(), "1");
    EXPECT_EQ(session.find("pinCodeField")->text(), "4201");
    EXPECT_EQ(session.find("devNameField")->text(), "Ward 9");
    const QStringList lines =
        QString::fromUtf8(readFileBytes(logFilePath("PN64B600124.log"))).split('\n', Qt::SkipEmptyParts);
    // The event count is big-endian at 4222 and 4223, and the log file must hold one line for each
    // event.
    const int entries =
        (static_cast<unsigned char>(stored[4222]) << 8) | static_cast<unsigned char>(stored[4223]);
    EXPECT_EQ(lines.size(), entries);
}

TEST(PagerSettingsSave, RestoringAnOlderBackupLeavesTheLogFileAlone) {
    PagerSession session;
    QByteArray older = session.device->image();
    // Lowering the low byte of the event count by one makes this image look as if it was read
    // before the newest event.
    older[4223] = static_cast<char>(older[4223] - 1); // read before the newest event
    // Kept an hour before the session clock's now, so it is listed as an older backup.
    backups::keep("PN64B600124", older, session.clock.now().addSecs(-3600));
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    const QByteArray logBefore = readFileBytes(logFilePath("PN64B600124.log"));
    ASSERT_FALSE(logBefore.isEmpty());

    session.window->mainMenu()->restoreAction()->trigger();
    QDialog* restore = openDialog("restoreBackupDialog");
    ASSERT_NE(restore, nullptr);
    // Row 1 must hold the older backup kept above, which the programData check that follows relies
    // on.
    restore->findChild<QListWidget*>("backupList")->setCurrentRow(1);
    restore->findChild<QPushButton*>("openButton")->click();
    EXPECT_EQ(screenConnection().programData, older);
    // Opening the backup replaces the program's image, yet the log file bytes must not change.
    EXPECT_EQ(readFileBytes(logFilePath("PN64B600124.log")), logBefore);
}

TEST(PagerSettingsSave, MenuTextsInAnotherLanguageAreNoUnsavedWorkAndOnlyASaveTraces) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    I18Manager().readFileContent("DEUTSCH"); // the pager's menu is in English
    ConsoleCapture console;
    // A language switch alone changes no screen value, but the menu texts still count as pending
    // writes.
    EXPECT_FALSE(deviceImage::screensDiffer());
    EXPECT_FALSE(deviceImage::pendingChanges().empty()) << "a save still writes the menu in German";

    session.retype("devNameField", "Ward 9");
    // The break button asks about unsaved work first, through the same change list the save shows.
    session.window->headerBar()->breakButton()->click();
    QDialog* unsaved = openDialog("changeListDialog");
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(unsaved->findChild<QListWidget*>("changeList")->count(), 1) << "the name only, no menu line";
    unsaved->findChild<QPushButton*>("cancelButton")->click();
    // Only a save prints lines beginning "Row 1: ", so this tells a save apart from a mere
    // comparison.
    const auto traced = [&] {
        return std::any_of(console.lines().begin(), console.lines().end(),
                           [](const QString& line) { return line.startsWith("Row 1: "); });
    };
    EXPECT_FALSE(traced()) << "a comparison prints no save trace";

    QTest::mouseClick(session.find<QPushButton>("btnSave"), Qt::LeftButton);
    ASSERT_TRUE(confirmWrite());
    ASSERT_TRUE(session.clock.advanceUntil([&] { return console.contains("Save programming completed!"); },
                                           60000, 5));
    EXPECT_TRUE(traced());
}

// The first save in another language than the pager's menu: the technician's edit first, then
// the 38 menu texts the program writes as one line that opens to list them.
TEST(PagerSettingsSave, TheMenuTextsOfTheLanguageAreOneFoldedLineBelowTheUsersChanges) {
    PagerSession session;
    ASSERT_NO_FATAL_FAILURE(session.connectAndRead());
    I18Manager().readFileContent("DEUTSCH");
    session.retype("devNameField", "Ward 9");
    QTest::mouseClick(session.find<QPushButton>("btnSave"), Qt::LeftButton);
    QDialog* question = openDialog("changeListDialog");
    ASSERT_NE(question, nullptr);
    auto* changes = question->findChild<QListWidget*>("changeList");
    ASSERT_EQ(changes->count(), 1) << "the technician's one edit only";
    EXPECT_TRUE(changes->item(0)->text().contains("'Ward 9'")) << changes->item(0)->text().toStdString();
    auto* line = question->findChild<QToolButton*>("foldedChangesLine");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisibleTo(question));
    // The folded line names the language's menu texts and their count, 38.
    EXPECT_EQ(line->text(), QString::fromUtf8("Menütexte in der aktuellen Sprache: 38 Zeilen"));
    auto* menu = question->findChild<QListWidget*>("foldedChangeList");
    ASSERT_EQ(menu->count(), 38);
    // The first entry must begin with txtMenuLineField for row 1, up to its first comma, in
    // German.
    EXPECT_TRUE(
        menu->item(0)->text().startsWith(I18Manager::getString("txtMenuLineField").arg(1).section(',', 0, 0)))
        << menu->item(0)->text().toStdString();
    EXPECT_FALSE(menu->isVisibleTo(question)) << "closed until the technician opens it";
    // Each click on the folded line toggles the list, open then closed.
    line->click();
    EXPECT_TRUE(menu->isVisibleTo(question));
    line->click();
    EXPECT_FALSE(menu->isVisibleTo(question));
    question->findChild<QPushButton*>("cancelButton")->click();
}
