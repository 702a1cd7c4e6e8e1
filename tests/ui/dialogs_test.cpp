/*
 * Checks the window's overlay dialogs one at a time on a WindowFixture: the alert, the loader and
 * save progress dialogs, the settings dialog and the about dialog. Dialogs are found by object
 * name through openDialog. While one is open, a barrier covers the window, and clickOutside clicks
 * that barrier to test closing by an outside click. Progress dialogs close after
 * ProgressDialog::closeDelayMs on the fixture's clock. The folder picker and web opener are
 * replaced with fakes registered before use. The settings tests check that the folder and the
 * trace switch are stored only on OK.
 */
#include "core/main_state.h"
#include "core/setting_switches.h"
#include "core/settings_file.h"
#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"
#include "link/serial_trace.h"
#include "ui/about_dialog.h"
#include "ui/alert_dialog.h"
#include "ui/main_menu.h"
#include "ui/overlay_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/save_dialog.h"
#include "ui/settings_dialog.h"
#include "ui_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fails this helper fatally if no dialog is open. Otherwise it clicks the barrier at (5, 5) in the
// barrier's own coordinates.
void clickOutside(QWidget* window) {
    QWidget* barrier = OverlayDialog::barrierOf(window);
    ASSERT_NE(barrier, nullptr) << "an open dialog covers the window";
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
}

// The named QLabel must exist, because the result of findChild is used without a check.
QString childText(QWidget* dialog, const char* name) {
    return dialog->findChild<QLabel*>(name)->text();
}

} // namespace

TEST(AlertDialog, ShowsTitleAndMessageAndClosesByOkOrOutsideClick) {
    WindowFixture fixture;
    userDialogs().showAlert("VexoTools", "Zone 3 is used twice");
    QDialog* alert = openDialog("alertDialog");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(childText(alert, "dialogTitle"), "VexoTools");
    EXPECT_EQ(childText(alert, "alertMessage"), "Zone 3 is used twice");
    alert->findChild<QPushButton*>("okButton")->click();
    EXPECT_FALSE(alert->isVisible());
    // Once OK is clicked, the barrier is removed along with the alert.
    EXPECT_EQ(OverlayDialog::barrierOf(fixture.window.get()), nullptr) << "the window takes input again";

    // The second alert checks closing by an outside click rather than by OK.
    userDialogs().showAlert("Vexo Tools", "second");
    clickOutside(fixture.window.get());
    EXPECT_EQ(openDialog("alertDialog"), nullptr);
}

// An alert quoting typed text shows it as typed, never as markup.
TEST(AlertDialog, ShowsItsTextPlainNeverAsMarkup) {
    WindowFixture fixture;
    // Both strings contain markup and an entity. The labels must be plain text, so the message
    // comes back exactly as given, with &amp; left as typed.
    showAlertDialog(fixture.window.get(), "<i>Title</i>", "Transmitter 1: \"<b>Bed</b> &amp; 1\"");
    QDialog* alert = openDialog("alertDialog");
    ASSERT_NE(alert, nullptr);
    for (const char* name : {"alertMessage", "dialogTitle"}) {
        auto* label = alert->findChild<QLabel*>(name);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(alert->findChild<QLabel*>("alertMessage")->text(), "Transmitter 1: \"<b>Bed</b> &amp; 1\"");
}

TEST(LoaderDialog, ShowsProgressThenCompletesAndClosesItself) {
    WindowFixture fixture;
    ProgressDialog* loader = showLoaderDialog(fixture.window.get());
    // At 0 the figure is blank, and it reads "n/100" once progress is set.
    EXPECT_EQ(loader->valueText(), "") << "no figure at 0";
    clickOutside(fixture.window.get());
    EXPECT_TRUE(loader->isVisible()) << "an outside click does not close it";

    userDialogs().setLoaderMessage("Loading data. Please wait...");
    userDialogs().setLoaderProgress(45);
    EXPECT_EQ(loader->message(), "Loading data. Please wait...");
    EXPECT_EQ(loader->valueText(), "45/100");
    // 180 is clamped to 100, and reaching 100 switches the message to the completion text.
    userDialogs().setLoaderProgress(180);
    EXPECT_EQ(loader->valueText(), "100/100");
    EXPECT_EQ(loader->message(), "Loading Done !");

    // One millisecond before the delay the loader still shows, and one millisecond more closes it,
    // so the fake clock times the delay exactly.
    fixture.clock.advance(ProgressDialog::closeDelayMs - 1);
    EXPECT_TRUE(userDialogs().isLoaderShowing());
    fixture.clock.advance(1);
    EXPECT_FALSE(userDialogs().isLoaderShowing());
}

TEST(ProgressDialogs, SpeakTheChosenLanguage) {
    WindowFixture fixture;
    // Loading the German text file changes the opening and completion texts of both the loader and
    // the save dialog.
    I18Manager().readFileContent("DEUTSCH");
    ProgressDialog* loader = showLoaderDialog(fixture.window.get());
    EXPECT_EQ(loader->message(), "Verbinde...");
    loader->setValue(100);
    EXPECT_EQ(loader->message(), "Laden abgeschlossen!");
    ProgressDialog* saving = showSaveDialog(fixture.window.get());
    EXPECT_EQ(saving->message(), "Daten werden gespeichert. Bitte warten...");
    saving->setValue(100);
    EXPECT_EQ(saving->message(), "Fertig!");
}

// Port lines that arrive while the connecting dialog is open show whole, however long, and
// the dialog shrinks again when they go.
TEST(LoaderDialog, ADetailArrivingWhileOpenIsShownWhole) {
    WindowFixture fixture;
    ProgressDialog* loader = showLoaderDialog(fixture.window.get());
    QApplication::processEvents();
    // The height with no detail, compared again once the detail is cleared.
    const int plainHeight = loader->height();
    auto* detail = loader->findChild<QLabel*>("progressDetail");
    // A one-line detail and then a two-line one with a long wrapped line: each must fit whole
    // inside the dialog.
    for (const QString& text :
         {QString("Trying port /dev/ttyUSB1 ..."),
          QString("Trying port /dev/ttyUSB1 ...\nNo device answered on /dev/ttyS0, "
                  "/dev/ttyUSB0, /dev/ttyUSB1. Check the cable and the device's power.")}) {
        userDialogs().setLoaderDetail(text);
        QApplication::processEvents();
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width())) << text.toStdString();
        EXPECT_LE(detail->geometry().bottom(), loader->contentsRect().bottom()) << text.toStdString();
    }
    // An empty detail must bring the dialog back to its plain height.
    userDialogs().setLoaderDetail({});
    QApplication::processEvents();
    EXPECT_EQ(loader->height(), plainHeight);

    // A message that wraps (longer in other languages) is shown whole too.
    auto* message = loader->findChild<QLabel*>("progressMessage");
    userDialogs().setLoaderMessage(
        "Daten werden geladen. Bitte warten... Daten werden geladen. Bitte warten...");
    QApplication::processEvents();
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    // The top of the wrapped message must not rise above the dialog's contents.
    EXPECT_GE(message->geometry().top(), loader->contentsRect().top());
}

TEST(LoaderDialog, CancelMarkClosesTheDialogAndEndsTheSearch) {
    WindowFixture fixture;
    // The button is found by object name instead of through the header bar.
    fixture.window->findChild<QPushButton*>("connectButton")->click();
    ASSERT_TRUE(userDialogs().isLoaderShowing());
    mainDialogs::loaderDialog->findChild<QToolButton*>("cancelMark")->click();
    EXPECT_FALSE(userDialogs().isLoaderShowing());
    EXPECT_FALSE(screenConnection().connectionActive) << "no search goes on unseen";

    // Progress reported after the cancel must show nothing. closeLoader is called once more to
    // check that a second close is harmless.
    userDialogs().setLoaderProgress(50); // the link may still report; nothing is shown
    userDialogs().closeLoader();
    // Running deferred deletes completes deleteLater, so the QPointer in mainDialogs turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mainDialogs::loaderDialog);
    // Advancing past the close delay checks that no timer fires on the deleted dialog.
    fixture.clock.advance(ProgressDialog::closeDelayMs); // no timer left on a deleted dialog
}

TEST(SaveDialog, CompletedShowsTheCompletionTextAndClosesLater) {
    WindowFixture fixture;
    // Built directly with its opening and completion texts, without the save flow.
    mainDialogs::saveProgressDialog = new ProgressDialog(fixture.window.get(), "Saving data...", "Done!");
    mainDialogs::saveProgressDialog->present();
    userDialogs().setSaveProgress(30);
    EXPECT_EQ(mainDialogs::saveProgressDialog->valueText(), "30/100");
    // Closing with true shows the completion text and keeps the dialog until the close delay has
    // passed.
    userDialogs().closeSaveDialog(true);
    EXPECT_EQ(mainDialogs::saveProgressDialog->message(), "Done!");
    EXPECT_TRUE(userDialogs().isSaveDialogShowing());
    fixture.clock.advance(ProgressDialog::closeDelayMs);
    EXPECT_FALSE(userDialogs().isSaveDialogShowing());
}

TEST(SettingsDialog, OkStoresTheTypedFolderCancelAndOutsideClickDoNot) {
    WindowFixture fixture;
    QAction* options = fixture.window->mainMenu()->optionsAction();
    options->trigger();
    QDialog* dialog = openDialog("settingsDialog");
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>("folderField");
    EXPECT_EQ(field->text(), "") << "nothing stored yet";
    // The folder need not exist: it is stored exactly as typed.
    QTest::keyClicks(field, "/srv/no such folder");
    dialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(settingsFile::loadFromSettings("SettingsFolder"), "/srv/no such folder");

    options->trigger();
    dialog = openDialog("settingsDialog");
    field = dialog->findChild<QLineEdit*>("folderField");
    EXPECT_EQ(field->text(), "/srv/no such folder");
    // Text appended and then cancelled must leave the stored value unchanged.
    QTest::keyClicks(field, "/more");
    dialog->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(settingsFile::loadFromSettings("SettingsFolder"), "/srv/no such folder");

    options->trigger();
    field = openDialog("settingsDialog")->findChild<QLineEdit*>("folderField");
    EXPECT_EQ(field->text(), "/srv/no such folder") << "each opening reloads the stored value";
    QTest::keyClicks(field, "x");
    // An outside click closes like Cancel and stores nothing.
    clickOutside(fixture.window.get());
    EXPECT_EQ(openDialog("settingsDialog"), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings("SettingsFolder"), "/srv/no such folder");
}

TEST(SettingsDialog, AFolderWithALineBreakIsRefusedWithAnAlertAndTheDialogStays) {
    WindowFixture fixture;
    fixture.window->mainMenu()->optionsAction()->trigger();
    QDialog* dialog = openDialog("settingsDialog");
    ASSERT_NE(dialog, nullptr);
    // The text is set through mainModule::settingsBrowseController instead of the field. The
    // expected alert fills txtSettingLineBreak with the frm_datastorage text, the dialog stays
    // open and nothing is stored.
    mainModule::settingsBrowseController.setText("/srv/a\n[Other]");
    dialog->findChild<QPushButton*>("okButton")->click();
    QDialog* alert = openDialog("alertDialog");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>("alertMessage")->text(),
              I18Manager::getString("txtSettingLineBreak").arg(I18Manager::getString("frm_datastorage")));
    EXPECT_NE(openDialog("settingsDialog"), nullptr);
    EXPECT_EQ(settingsFile::loadFromSettings("SettingsFolder"), "");
}

TEST(SettingsDialog, TheTraceBoxStartsAndStopsTheSerialTraceOnlyOnOk) {
    WindowFixture fixture;
    QAction* options = fixture.window->mainMenu()->optionsAction();
    options->trigger();
    // The checkbox's object name is the setting key of settingSwitches::serialTrace.
    auto* box = openDialog("settingsDialog")->findChild<QCheckBox*>(settingSwitches::serialTrace.settingKey);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked()) << "off by default";
    box->setChecked(true);
    // Ticking the box and cancelling must not start a trace.
    openDialog("settingsDialog")->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(serialTrace::active());

    options->trigger();
    box = openDialog("settingsDialog")->findChild<QCheckBox*>(settingSwitches::serialTrace.settingKey);
    box->setChecked(true);
    openDialog("settingsDialog")->findChild<QPushButton*>("okButton")->click();
    // OK stores "1" under the key and starts the trace. The next opening shows the box ticked, and
    // OK with it unticked stops the trace.
    EXPECT_EQ(settingsFile::loadFromSettings(settingSwitches::serialTrace.settingKey), "1");
    EXPECT_TRUE(serialTrace::active());

    options->trigger();
    box = openDialog("settingsDialog")->findChild<QCheckBox*>(settingSwitches::serialTrace.settingKey);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    openDialog("settingsDialog")->findChild<QPushButton*>("okButton")->click();
    EXPECT_FALSE(serialTrace::active());
}

TEST(SettingsDialog, OkWithTheTraceBoxOffKeepsATraceStartedFromTheCommandLine) {
    WindowFixture fixture;
    QTemporaryDir dir;
    // The trace is started from code, so no setting is stored and the box opens unticked.
    serialTrace::start(dir.filePath("support.txt"));
    fixture.window->mainMenu()->optionsAction()->trigger();
    auto* box = openDialog("settingsDialog")->findChild<QCheckBox*>(settingSwitches::serialTrace.settingKey);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    openDialog("settingsDialog")->findChild<QPushButton*>("okButton")->click();
    // OK with the box off leaves the running trace and its path alone. stop() at the end keeps the
    // trace from reaching later tests.
    EXPECT_TRUE(serialTrace::active());
    EXPECT_EQ(serialTrace::path(), dir.filePath("support.txt"));
    serialTrace::stop();
}

TEST(SettingsDialog, BrowseTakesThePickedFolderAndKeepsTheTextWhenCancelled) {
    WindowFixture fixture;
    mainModule::settingsBrowseController.setText("/typed");
    // Two rounds. An empty answer, taken as a cancelled pick, keeps "/typed"; "/picked" replaces
    // it. Both times the picker is asked with the current text.
    for (const auto& [answer, expected] :
         {std::pair<QString, QString>{"", "/typed"}, {"/picked", "/picked"}}) {
        auto picker = std::make_unique<FakeFolderPicker>(answer);
        FakeFolderPicker& fake = *picker;
        platform::registerFolderPicker(std::move(picker));
        QDialog* dialog = showSettingsDialog(fixture.window.get());
        dialog->findChild<QPushButton*>("browseButton")->click();
        EXPECT_EQ(fake.askedWith, "/typed");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("folderField")->text(), expected);
        // reject() closes without storing, which the final check confirms.
        dialog->reject();
    }
    EXPECT_EQ(settingsFile::loadFromSettings("SettingsFolder"), "") << "browsing alone stores nothing";
}

TEST(AboutDialog, ShowsNameVersionAndAddressAndOpensItSecurely) {
    WindowFixture fixture;
    QUrl opened;
    // The fake opener is built with true and records each opened address into opened.
    platform::registerWebOpener(std::make_unique<FakeWebOpener>(true, &opened));
    fixture.window->mainMenu()->aboutAction()->trigger();
    QDialog* about = openDialog("aboutDialog");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(childText(about, "programName"), "Vexo Tools");
    EXPECT_EQ(childText(about, "programVersion"), "Version 1.01.37.00M");
    auto* link = about->findChild<QLabel*>("makerLink");
    EXPECT_TRUE(link->text().contains(">" + makerSite::shownAddress() + "<"));
    // The shown address carries no scheme and is not empty; activating the link must open it over
    // https.
    EXPECT_FALSE(makerSite::shownAddress().contains("://"));
    EXPECT_FALSE(makerSite::shownAddress().isEmpty());

    // Emitting linkActivated stands in for a click on the link.
    emit link->linkActivated(makerSite::address().toString());
    EXPECT_EQ(opened.scheme(), "https");
    EXPECT_EQ(opened.toString(), "https://" + makerSite::shownAddress());

    about->findChild<QPushButton*>("closeButton")->click();
    EXPECT_EQ(openDialog("aboutDialog"), nullptr);
    // Closing the about dialog leaves the main window visible.
    EXPECT_TRUE(fixture.window->isVisible()) << "closes the dialog, not the program";
}

TEST(AboutDialog, AnAddressThePlatformCannotOpenIsPrinted) {
    WindowFixture fixture;
    QUrl opened;
    // Built with false, this fake opener leads to the error path, and ConsoleCapture records what
    // is printed.
    platform::registerWebOpener(std::make_unique<FakeWebOpener>(false, &opened));
    ConsoleCapture console;
    // showDataAlert is expected to give the dialog that holds makerLink.
    QDialog* about = showDataAlert(fixture.window.get());
    emit about->findChild<QLabel*>("makerLink")->linkActivated(makerSite::address().toString());
    // The failure is printed with the full address, and the dialog stays open.
    EXPECT_TRUE(console.contains("Error :  Could not launch " + makerSite::address().toString()));
    EXPECT_TRUE(about->isVisible());
}
