/*
 * Checks the main window: which tabs and pages exist for each device kind, which page stays
 * selected when the set changes, page factories, redraws that are gathered and delayed, the File
 * menu without and with a device, connect and break in the header bar, caption colours, the
 * language menu, exit and HexColor. Refreshes are counted through the console, since every refresh
 * prints a "tabController lenght:" line followed by the tab count.
 */
#include "core/main_state.h"
#include "core/settings_file.h"
#include "core/user_dialogs.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "ui/file_menu_hooks.h"
#include "ui/header_bar.h"
#include "ui/main_menu.h"
#include "ui/page_header.h"
#include "ui/progress_dialog.h"
#include "ui_fixture.h"

#include <QAction>
#include <QEventLoop>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reads the tab captions in strip order.
QStringList tabCaptions(const MainWindow& window) {
    QStringList captions;
    for (int i = 0; i < window.tabStrip()->count(); ++i) {
        captions << window.tabStrip()->tabText(i);
    }
    return captions;
}

// Counts the printed refresh lines; the text must match what the window prints, letter for letter.
int refreshCount(const ConsoleCapture& console) {
    return static_cast<int>(console.lines().filter("tabController lenght:").size());
}

} // namespace

TEST(MainWindow, TabSetFollowsTheDeviceKind) {
    WindowFixture fixture;
    const struct {
        DeviceType type;
        QStringList captions;
    } cases[] = {
        {DeviceType::RECEIVER, {"Home", "Transmitters", "Settings", "Print", "Update"}},
        {DeviceType::RECEIVER_NEXT_GEN, {"Home", "Transmitters", "Settings", "Print", "Update"}},
        {DeviceType::PAGER, {"Home", "Transmitters", "Settings", "Logbook", "Print", "Update"}},
        {DeviceType::PAGER_NEXT_GEN, {"Home", "Transmitters", "Settings", "Logbook", "Print", "Update"}},
        {DeviceType::REPEATER, {"Home", "Settings", "Update"}},
        {DeviceType::REPEATER_NEXT_GEN, {"Home", "Settings", "Update"}},
        {DeviceType::NONE, {"Home"}},
    };
    // Before any device is known only Home is shown.
    EXPECT_EQ(tabCaptions(*fixture.window), QStringList{"Home"});
    for (const auto& known : cases) {
        SCOPED_TRACE(deviceTypeKey(known.type).toStdString());
        ConsoleCapture console;
        screenConnection().currentDeviceType = known.type;
        fixture.redraw();
        EXPECT_EQ(tabCaptions(*fixture.window), known.captions);
        // The strip and the page area must hold the same number of entries, or a tab would point
        // at the wrong page.
        EXPECT_EQ(fixture.window->pageArea()->count(), known.captions.size()) << "strip and pages agree";
        EXPECT_TRUE(console.contains(QString("tabController lenght:%1").arg(known.captions.size())));
    }
}

TEST(MainWindow, KeepsTheSelectedPageWhileItExistsAndFallsBackToHome) {
    WindowFixture fixture;
    screenConnection().currentDeviceType = DeviceType::PAGER;
    fixture.redraw();
    // Index 2 is Settings for a pager.
    fixture.window->tabStrip()->setCurrentIndex(2); // settings
    EXPECT_EQ(fixture.window->pageArea()->currentWidget(), fixture.window->page(PageKind::PagerSettings));

    screenConnection().currentDeviceType = DeviceType::RECEIVER;
    fixture.redraw();
    // A receiver has no pager settings page, so the selection falls back to index 0, Home.
    EXPECT_EQ(fixture.window->tabStrip()->currentIndex(), 0) << "pager settings are gone";

    // Index 1 is Transmitters for a receiver and for a next-generation pager alike, so it stays
    // selected across the change.
    fixture.window->tabStrip()->setCurrentIndex(1);
    screenConnection().currentDeviceType = DeviceType::PAGER_NEXT_GEN;
    fixture.redraw();
    EXPECT_EQ(fixture.window->tabStrip()->currentIndex(), 1);
    EXPECT_EQ(fixture.window->pageArea()->currentWidget(), fixture.window->page(PageKind::Transmitters));
}

TEST(MainWindow, RegisteredPageFactoryReplacesThePlaceholder) {
    struct CountingPage : TabPage {
        using TabPage::TabPage;
        void refresh() override { ++refreshes; }
        int refreshes = 0;
    };
    WindowFixture fixture;
    // The factory gets the redraw callback and must return a new page, which takes the place of
    // the placeholder for Logbook.
    registerPageFactory(PageKind::Logbook,
                        [](const TabPage::RedrawCallback& redraw) { return new CountingPage(redraw); });
    screenConnection().currentDeviceType = DeviceType::PAGER;
    fixture.redraw();
    auto* logbook = dynamic_cast<CountingPage*>(fixture.window->page(PageKind::Logbook));
    ASSERT_NE(logbook, nullptr);
    fixture.redraw();
    // The first redraw builds the pager's tab set; the second finds the same set and calls refresh
    // on the page instead of making a new one.
    EXPECT_EQ(logbook->refreshes, 1) << "the same tab set refreshes its pages instead of rebuilding them";
}

TEST(MainWindow, RedrawRequestsInOneTurnGiveOneRefresh) {
    WindowFixture fixture;
    ConsoleCapture console;
    // Five state callbacks plus the redraw callback, all in one turn, lead to a single refresh
    // once the clock runs the due work.
    for (int i = 0; i < 5; ++i) {
        fixture.window->setStateCallBack();
    }
    fixture.window->redrawCallback()();
    EXPECT_EQ(refreshCount(console), 0) << "nothing runs inside the request";
    fixture.clock.runDue();
    EXPECT_EQ(refreshCount(console), 1);

    fixture.window->setStateCallBack();
    fixture.clock.runDue();
    EXPECT_EQ(refreshCount(console), 2);
}

TEST(MainWindow, RedrawsOnce1500MsAfterTheFirstBuild) {
    WindowFixture fixture;
    ConsoleCapture console;
    // One millisecond before the delay nothing has refreshed; the last millisecond gives the one
    // refresh, and no second one follows.
    fixture.clock.advance(MainWindow::firstRedrawDelayMs - 1);
    EXPECT_EQ(refreshCount(console), 0);
    fixture.clock.advance(1);
    EXPECT_EQ(refreshCount(console), 1);
    fixture.clock.advance(10 * MainWindow::firstRedrawDelayMs);
    EXPECT_EQ(refreshCount(console), 1) << "only after the first build";
}

TEST(MainWindow, OpenAndSaveAreGreyAndInertWithoutADevice) {
    WindowFixture fixture;
    int opened = 0;
    int saved = 0;
    // The hooks count triggers; QAction::trigger does nothing while an action is disabled, so both
    // counts stay 0.
    fileMenuHooks::onOpen = [&] { ++opened; };
    fileMenuHooks::onSave = [&] { ++saved; };
    MainMenu* menu = fixture.window->mainMenu();
    EXPECT_FALSE(menu->openAction()->isEnabled());
    EXPECT_FALSE(menu->saveAction()->isEnabled());
    menu->openAction()->trigger();
    menu->saveAction()->trigger();
    EXPECT_EQ(opened + saved, 0);

    // Any known device kind, a repeater here, enables both actions.
    screenConnection().currentDeviceType = DeviceType::REPEATER;
    fixture.redraw();
    EXPECT_TRUE(menu->openAction()->isEnabled());
    menu->openAction()->trigger();
    menu->saveAction()->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(saved, 1);
}

TEST(MainWindow, ConnectOpensOneLoaderAndStartsOneConnection) {
    int connects = 0;
    std::function<void()> handedRedraw;
    WindowFixture fixture;
    // onConnect is replaced by a counter; the second click comes while the connection is active
    // and opens neither a second loader nor a second connection.
    fixture.window->onConnect = [&](const std::function<void()>& redraw) {
        ++connects;
        handedRedraw = redraw;
    };
    QPushButton* connectButton = fixture.window->headerBar()->connectButton();
    connectButton->click();
    connectButton->click();
    EXPECT_TRUE(screenConnection().connectionActive);
    EXPECT_EQ(connects, 1);
    ASSERT_TRUE(mainDialogs::loaderDialog);
    EXPECT_TRUE(mainDialogs::loaderDialog->isVisible());
    EXPECT_EQ(mainDialogs::loaderDialog->message(), "Connecting...");
    EXPECT_EQ(fixture.window->findChildren<ProgressDialog*>().size(), 1);

    ConsoleCapture console;
    ASSERT_TRUE(handedRedraw);
    // The callback handed to onConnect asks the window for a redraw, which runs as one refresh at
    // runDue.
    handedRedraw();
    fixture.clock.runDue();
    EXPECT_EQ(refreshCount(console), 1) << "the link's redraw callback refreshes the window";
}

TEST(MainWindow, BreakEndsAnActiveConnectionOnly) {
    int breaks = 0;
    WindowFixture fixture;
    fixture.window->onBreak = [&] { ++breaks; };
    HeaderBar* bar = fixture.window->headerBar();
    // Without an active connection break does not call onBreak.
    bar->breakButton()->click();
    EXPECT_EQ(breaks, 0) << "no connection yet";

    bar->connectButton()->click();
    // After connect, break ends the connection, calls onBreak once and hides the loader.
    bar->breakButton()->click();
    EXPECT_FALSE(screenConnection().connectionActive);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(userDialogs().isLoaderShowing());
}

TEST(MainWindow, CaptionColoursShowWhichButtonApplies) {
    WindowFixture fixture;
    HeaderBar* bar = fixture.window->headerBar();
    auto captionColour = [](QPushButton* button) {
        // Polishing applies the style before the palette is read.
        button->ensurePolished();
        return button->palette().color(QPalette::ButtonText);
    };
    // White marks the button that applies: connect before a connection, break after it.
    EXPECT_EQ(captionColour(bar->connectButton()), QColor(Qt::white));
    EXPECT_EQ(captionColour(bar->breakButton()), QColor(Qt::black));

    bar->connectButton()->click();
    fixture.clock.runDue();
    EXPECT_EQ(captionColour(bar->connectButton()), QColor(Qt::black));
    EXPECT_EQ(captionColour(bar->breakButton()), QColor(Qt::white));
}

TEST(MainWindow, LanguagesShowTheirOwnNamesAndStoreTheirFileNames) {
    WindowFixture fixture;
    // Each entry shows the language's own name and stores its file name without accents.
    const std::pair<const char*, const char*> entries[] = {
        {"Español", "Espanol"}, {"Français", "Francais"}, {"Norsk", "Norsk"}};
    for (const auto& [caption, stored] : entries) {
        QAction* action = fixture.window->mainMenu()->languageAction(QString::fromUtf8(caption));
        ASSERT_NE(action, nullptr) << caption;
        action->trigger();
        EXPECT_EQ(settingsFile::loadFromSettings("currentLanguage"), stored);
        // The language file loads in scheduled work, after which the chosen action is checked.
        fixture.clock.runDue();
        EXPECT_TRUE(action->isChecked()) << caption;
    }
}

TEST(MainWindow, DeutschEntryStoresDeutschAndShowsGermanTexts) {
    WindowFixture fixture;
    QAction* german = fixture.window->mainMenu()->languageAction("Deutsch");
    ASSERT_NE(german, nullptr);
    german->trigger();
    // The stored setting and the current language both use the upper-case file name.
    EXPECT_EQ(settingsFile::loadFromSettings("currentLanguage"), "DEUTSCH");
    EXPECT_EQ(mainModule::currentLanguage, "DEUTSCH");

    fixture.clock.runDue(); // the file loads, then the window redraws
    EXPECT_EQ(fixture.window->tabStrip()->tabText(0), "Start");
    EXPECT_EQ(fixture.window->headerBar()->connectButton()->text(), "Verbinden");
    EXPECT_TRUE(german->isChecked());
}

TEST(MainWindow, ExitEndsTheEventLoopWithStatusZeroAfterOneSecond) {
    WindowFixture fixture;
    fixture.window->mainMenu()->exitAction()->trigger();
    fixture.clock.advance(MainMenu::exitDelayMs - 1); // an exit now would make the loop below return -1
    // The last millisecond is run from inside the event loop, so the exit happens while loop.exec
    // is running and ends it with status 0.
    QTimer::singleShot(0, [&] { fixture.clock.advance(1); });
    QEventLoop loop;
    EXPECT_EQ(loop.exec(), 0);
}

TEST(MainWindow, HexColorReadsOpaqueRgb) {
    // fromHex sets full alpha, 0xff, above the red, green and blue bytes.
    EXPECT_EQ(HexColor::fromHex("#424242").rgba(), 0xff424242u);
    EXPECT_EQ(HexColor::fromHex("#00Ff7a").rgba(), 0xff00ff7au);
}
