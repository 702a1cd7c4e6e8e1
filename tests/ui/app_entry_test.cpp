/*
 * Tests of startApp and the window it opens. Each test gets its own documents folder, so the
 * settings file starts absent or holds only what the test stores. Most tests also install a manual
 * scheduler, so timers fire only when the test advances or runs the clock. The tests check the
 * language chosen from the settings, English as the fallback with a single console line, texts
 * that are already translated on the first build, and the alert the window raises when the history
 * store sets a damaged database aside.
 */
#include "core/main_state.h"
#include "core/settings_file.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "i18n/qt_translations.h"
#include "link/connection.h"
#include "receiver_fixture.h"
#include "store/history_store.h"
#include "test_support.h"
#include "ui/app_entry.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

TEST(AppEntry, FirstStartUsesEnglishCreatesTheSettingsFileAndArmsTheWatchdog) {
    TemporaryDocuments documents;
    ManualScheduler& clock = installManualScheduler();
    ConsoleCapture console;

    QMainWindow* window = startApp();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mainModule::currentLanguage, "English");
    EXPECT_TRUE(QFile::exists(documents.settingsPath()));

    EXPECT_FALSE(I18Manager::getString("frm_home").isEmpty())
        << "the language is loaded before the window opens";

    // This puts the connection into waiting for an initialisation response. Advancing 5000 ms on
    // the manual clock must then let the watchdog armed by startApp move the state to closing the
    // port.
    screenConnection().currentSerialState = SerialStates::COMSTATE_WAIT_INIT_RESP;
    screenConnection().waitResponse = WaitResponse::WAITING;
    clock.advance(5000);
    EXPECT_EQ(screenConnection().currentSerialState, SerialStates::COMSTATE_CLOSE_PORT);
}

TEST(AppEntry, StartsInTheStoredLanguage) {
    TemporaryDocuments documents;
    ManualScheduler& clock = installManualScheduler();
    settingsFile::loadFromSettings("currentLanguage");
    settingsFile::saveToSettings("currentLanguage", "Nederlands");

    startApp();
    // This runs what the manual clock has due without advancing time, so startup work scheduled
    // for now takes effect.
    clock.runDue();
    EXPECT_EQ(mainModule::currentLanguage, "Nederlands");
    ASSERT_NE(qtTranslations::installed(), nullptr) << "Qt's own texts in Dutch too";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Zoeken in:");

    // Reading English into a second manager shows the earlier text differs from it, so the stored
    // language really loaded and did not silently fall back to English.
    I18Manager english;
    const QString dutchHome = I18Manager::getString("frm_home");
    english.readFileContent("English");
    EXPECT_NE(dutchHome, I18Manager::getString("frm_home"));
}

// An unknown language in the settings file must not blank the window: English instead.
TEST(AppEntry, AnUnknownStoredLanguageFallsBackToEnglishWithOneLine) {
    TemporaryDocuments documents;
    ManualScheduler& clock = installManualScheduler();
    settingsFile::loadFromSettings("currentLanguage");
    settingsFile::saveToSettings("currentLanguage", "Klingon");
    ConsoleCapture console;
    startApp();
    clock.runDue();
    EXPECT_EQ(I18Manager::getString("frm_home"), "Home");
    // Exactly one console line names the unknown language, and that line must say English is used.
    EXPECT_EQ(console.lines().filter("Klingon").size(), 1) << console.lines().join('\n').toStdString();
    EXPECT_TRUE(console.lines().filter("Klingon").first().contains("English is used"));
}

// The first build already carries the title, the menus, the Connect button and the tab captions
// in the stored language: nothing waits for a later redraw.
TEST(AppEntry, TheFirstBuildShowsEveryTextInTheStoredLanguage) {
    TemporaryDocuments documents;
    installManualScheduler();
    settingsFile::loadFromSettings("currentLanguage");
    settingsFile::saveToSettings("currentLanguage", "Deutsch");

    // If the window is not a MainWindow, qobject_cast returns null and the ASSERT stops the test.
    auto* window = qobject_cast<MainWindow*>(startApp());
    ASSERT_NE(window, nullptr);
    // No turn of the event loop and no clock time: what the first paint shows.
    EXPECT_EQ(window->windowTitle(), I18Manager::getString("AppName"));
    EXPECT_FALSE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->headerBar()->connectButton()->text(), I18Manager::getString("frm_connect"));
    EXPECT_FALSE(window->headerBar()->connectButton()->text().isEmpty());
    ASSERT_GT(window->tabStrip()->count(), 0);
    EXPECT_EQ(window->tabStrip()->tabText(0), I18Manager::getString("frm_home"));
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    for (const QAction* menu : menus) {
        EXPECT_FALSE(menu->text().isEmpty());
    }
}

// The history store only tells that it set a damaged database aside; the window says it.
TEST(AppEntry, TheWindowAlertsWhenTheHistorySetADamagedDatabaseAside) {
    TemporaryDocuments documents;
    fixture::AlertLog::install();
    registerWindowParts();
    // The program folder must exist before the fake database file can be written into it.
    QDir().mkpath(settingsFile::programFolderPath());
    // The file starts with the SQLite header and is followed by filler, so it looks like a
    // database but cannot be read as one.
    writeFileBytes(historyStore::databasePath(), QByteArray("SQLite format 3") + QByteArray(4000, '\x5a'));

    // No events are added, yet the call still opens the store, which sets the damaged file aside
    // under a vexo-damaged-*.db name. The single alert must name that file.
    EXPECT_EQ(historyStore::addEvents("P1", {}), 0);
    const QStringList aside = QDir(settingsFile::programFolderPath()).entryList({"vexo-damaged-*.db"});
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(fixture::AlertLog::alerts().size(), 1);
    EXPECT_TRUE(fixture::AlertLog::alerts()[0].contains(aside[0]));
}
