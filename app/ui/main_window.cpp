/*
 * Builds the main window: a header bar with tab strip and connect and break buttons above a stack
 * of pages, the menu, and the device connection with its events. Every redraw goes through
 * setStateCallBack, which posts at most one build at a time. build() refreshes menu, header and
 * title, then either refreshes each page or, when the device type calls for other page kinds,
 * rebuilds the pages, keeping the selected kind. Connect, Break, Exit and closing the window each
 * ask before discarding unsaved changes, and a firmware update in progress stops Break and
 * closing. Events that write a journal entry request a team sync.
 */
#include "ui/main_window.h"

#include "core/console.h"
#include "core/main_state.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "device/device_image.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_states.h"
#include "model/choice_maps.h"
#include "store/site_book.h"
#include "ui/app_alert.h"
#include "ui/change_list_dialog.h"
#include "ui/firmware_guard.h"
#include "ui/header_bar.h"
#include "ui/language_text.h"
#include "ui/main_menu.h"
#include "ui/overlay_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/team_sync_runner.h"
#include "ui/widget_user_dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int initialWidth = 1300;
constexpr int initialHeight = 800;
constexpr int smallestWidth = 360;
constexpr int smallestHeight = 420;

bool refreshTimerStarted = false;

// 1300 x 800 pixels, or as much of the screen as there is (a laptop's 1366 x 768).
QSize initialSize() {
    const QSize wanted(initialWidth, initialHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return wanted;
    }
    // The height leaves room for the title bar: if the screen's free area is 1366 x 728, the width
    // stays 1300 and the height becomes 728 less that allowance. Without a screen, the full 1300 x
    // 800 is asked for.
    return wanted.boundedTo(screen->availableGeometry().size() - QSize(0, OverlayDialog::titleBarAllowance));
}

// The program's name, then the connected device's name (its kind when it has none) and serial
// number while a device is connected.
QString windowTitleText() {
    const QString program = languageText("AppName");
    const QString serial = screenConnection().serialNumber.trimmed();
    // Only the program name while disconnected, while no device type is known, or while the serial
    // number is blank.
    if (!screenConnection().connectionActive || screenConnection().currentDeviceType == DeviceType::NONE ||
        serial.isEmpty()) {
        return program;
    }
    QString device = mainModule::deviceNameController.text().trimmed();
    if (device.isEmpty()) {
        device = screenConnection().deviceTypeName;
    }
    return QStringLiteral("%1 \u2013 %2 (%3)").arg(program, device, serial);
}

// The device link's events as the window takes them: after the work that writes a journal entry (a
// read with its backup, a write or a restore, a firmware update) the team database is synced.
class WindowDeviceEvents : public DeviceEvents {
public:
    explicit WindowDeviceEvents(std::function<void()> journaled) : _journaled(std::move(journaled)) {}

    void imageReceived() override {
        // The base handling runs first, so the sync is requested after the event has been dealt
        // with.
        DeviceEvents::imageReceived();
        _journaled();
    }
    void writeConfirmed() override {
        DeviceEvents::writeConfirmed();
        _journaled();
    }
    void firmwareUpdated() override {
        DeviceEvents::firmwareUpdated();
        _journaled();
    }

private:
    std::function<void()> _journaled;
};

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), _events(std::make_unique<WindowDeviceEvents>([this] { _teamSync->request(); })),
      _connection(std::make_unique<Connection>(*_events)),
      _shown(std::make_unique<ScreenConnectionScope>(*_connection)), _header(new HeaderBar),
      _pages(new QStackedWidget), _menu(nullptr), _teamSync(new TeamSyncRunner(this)) {
    // Hooks that startConnection and breakPressed call; they forward to the connection.
    onConnect = [this](const std::function<void()>& redraw) { _connection->connect(redraw); };
    onBreak = [this] { _connection->disconnect(); };
    resize(initialSize());
    setMinimumSize(smallestWidth, smallestHeight);
    installUserDialogs(std::make_unique<WidgetUserDialogs>());

    // The menu gets the coalescing redraw callback, so a language switch ends in a single build.
    _menu = new MainMenu(menuBar(), this, redrawCallback());

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_header);
    layout->addWidget(_pages, 1);
    setCentralWidget(central);

    // Tab strip index and page stack index stay equal; rebuildPages keeps them so with the strip's
    // signals blocked.
    connect(_header->tabStrip(), &QTabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);
    connect(_header->connectButton(), &QPushButton::clicked, this, &MainWindow::connectPressed);
    connect(_header->breakButton(), &QPushButton::clicked, this, &MainWindow::breakPressed);
    build();
}

void MainWindow::started() {
    _teamSync->request();
    const QString technicianKey = QString::fromLatin1(siteBook::technicianKey);
    const QString askedKey = QStringLiteral("technicianAsked");
    // Asks only when no name is stored and the question was never answered; "1" is stored under
    // technicianAsked whatever the answer, a blank one included, and a failed store shows as an
    // alert.
    if (settingsFile::loadFromSettings(technicianKey).trimmed().isEmpty() &&
        settingsFile::loadFromSettings(askedKey) != QLatin1String("1")) {
        // Asked once, as the site question is: "Not now" is remembered, and the name can be
        // given in Settings later.
        userDialogs().askForTechnician([technicianKey, askedKey](const QString& name) {
            try {
                if (!name.trimmed().isEmpty()) {
                    settingsFile::storeSetting(technicianKey, name.trimmed());
                }
                settingsFile::storeSetting(askedKey, QStringLiteral("1"));
            } catch (const AppError& error) {
                showAppAlert(QString::fromUtf8(error.what()));
            }
        });
    }
}

void MainWindow::setStateCallBack() {
    // Calls made before the posted task runs add nothing, so many updates give one build. The flag
    // is cleared before build(), so a redraw asked for during the build is posted again.
    if (_refreshPending) {
        return;
    }
    _refreshPending = true;
    QPointer<MainWindow> self(this);
    scheduler().post([self] {
        if (self) {
            self->_refreshPending = false;
            self->build();
        }
    });
}

std::function<void()> MainWindow::redrawCallback() {
    QPointer<MainWindow> self(this);
    // The callback does nothing once the window has been deleted, so pages and the connection can
    // keep it.
    return [self] {
        if (self) {
            self->setStateCallBack();
        }
    };
}

void MainWindow::build() {
    if (!refreshTimerStarted) {
        // A fallback: start-up loads the language before the first build, so this redraw
        // normally changes nothing.
        refreshTimerStarted = true;
        // One extra redraw firstRedrawDelayMs after the first build, once per program run, since
        // the flag is file-wide.
        scheduler().singleShot(firstRedrawDelayMs, redrawCallback());
    }
    widgetUserDialogs::setGlobalContext(this);

    const std::vector<TabEntry>& tabs = tabsFor(_connection->currentDeviceType);
    console::printLine(QStringLiteral("tabController lenght:") + QString::number(tabs.size()));

    initializeData(); // the choice lists in the current language, before any page reads them
    _menu->refresh();
    _header->setCaptions(languageText("frm_connect"), languageText("frm_break"));
    _header->showConnectionActive(_connection->connectionActive, languageText("txtNoDeviceConnected"));
    setWindowTitle(windowTitleText());

    std::vector<PageKind> kinds;
    for (const TabEntry& tab : tabs) {
        kinds.push_back(tab.page);
    }
    // A different set or order of page kinds replaces every page; the new pages are freshly made,
    // so they are not refreshed here.
    if (kinds != _shownKinds) {
        rebuildPages(tabs);
        return;
    }
    QTabBar* strip = _header->tabStrip();
    // Same kinds: relabel the tabs in the current language and let each page refresh in place;
    // every widget in the stack was made by createPage.
    for (size_t i = 0; i < tabs.size(); ++i) {
        strip->setTabText(static_cast<int>(i), I18Manager::getString(QString::fromLatin1(tabs[i].labelKey)));
        static_cast<TabPage*>(_pages->widget(static_cast<int>(i)))->refresh();
    }
}

void MainWindow::rebuildPages(const std::vector<TabEntry>& tabs) {
    QTabBar* strip = _header->tabStrip();
    const int current = strip->currentIndex();
    // The kind shown before the rebuild, or Home when nothing was selected.
    const PageKind selected = current >= 0 && static_cast<size_t>(current) < _shownKinds.size()
                                  ? _shownKinds[current]
                                  : PageKind::Home;

    // Blocked so that removing and adding tabs does not switch the page stack midway; both indexes
    // are set by hand at the end.
    const QSignalBlocker blockStrip(strip);
    while (strip->count() > 0) {
        strip->removeTab(0);
    }
    while (QWidget* old = _pages->widget(0)) {
        _pages->removeWidget(old);
        old->setParent(nullptr);
        // Deleted once control returns to the event loop, so work a page scheduled must check that
        // the page still exists, as LogbookTab's load does.
        old->deleteLater();
    }
    _shownKinds.clear();
    int selectedIndex = 0;
    for (const TabEntry& tab : tabs) {
        // When the earlier kind is still offered, its new index is selected; otherwise the first
        // tab is.
        if (tab.page == selected) {
            selectedIndex = static_cast<int>(_shownKinds.size());
        }
        _shownKinds.push_back(tab.page);
        strip->addTab(I18Manager::getString(QString::fromLatin1(tab.labelKey)));
        _pages->addWidget(createPage(tab.page, redrawCallback()));
    }
    strip->setCurrentIndex(selectedIndex);
    _pages->setCurrentIndex(selectedIndex);
}

QTabBar* MainWindow::tabStrip() const {
    return _header->tabStrip();
}

MainWindow::~MainWindow() = default;

TabPage* MainWindow::page(PageKind kind) const {
    // Returns the first page of that kind, or nullptr when the current device type shows none.
    for (size_t i = 0; i < _shownKinds.size(); ++i) {
        if (_shownKinds[i] == kind) {
            return static_cast<TabPage*>(_pages->widget(static_cast<int>(i)));
        }
    }
    return nullptr;
}

void MainWindow::connectPressed() {
    if (_connection->connectionActive) {
        setStateCallBack();
        return;
    }
    // A new read replaces the screens: edits kept from a connection that ended are asked for.
    confirmDiscardingChanges(this, [self = QPointer<MainWindow>(this)] {
        if (self) {
            self->startConnection();
        }
    });
}

void MainWindow::startConnection() {
    if (!_connection->connectionActive) {
        // Marked active before the connection starts, so a second press finds it active.
        _connection->connectionActive = true;
        ProgressDialog* loader = showLoaderDialog(this);
        // Closing the dialog ends the search (or the read) as Break does: no search runs unseen.
        connect(loader, &QDialog::rejected, this, &MainWindow::breakPressed, Qt::UniqueConnection);
        if (onConnect) {
            onConnect(redrawCallback());
        }
    }
    setStateCallBack();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (_connection->firmwareUpdateRunning()) {
        // Quitting now would leave the device half updated: ask, and stop it as a failed update.
        event->ignore();
        askToStopFirmwareUpdate(this, nullptr);
        return;
    }
    const QStringList changes = unsavedChangeTexts();
    // Nothing unsaved: the window closes at once.
    if (changes.isEmpty()) {
        event->accept();
        return;
    }
    event->ignore(); // the answer decides
    // Confirming exits the application; declining leaves the window open.
    askBeforeDiscarding(this, changes, [] { QCoreApplication::exit(0); });
}

void MainWindow::breakPressed() {
    if (!_connection->connectionActive) {
        setStateCallBack();
        return;
    }
    if (_connection->firmwareUpdateRunning()) {
        askToStopFirmwareUpdate(this, [this] { setStateCallBack(); }); // stopping closes the connection
        return;
    }
    confirmDiscardingChanges(this, [this] {
        // The state is tested again because the connection can have ended while the question was
        // open.
        deviceImage::forget(); // discarded: the next Connect does not ask again
        if (_connection->connectionActive) {
            _connection->connectionActive = false;
            if (onBreak) {
                onBreak();
            }
            userDialogs().closeLoader();
        }
        setStateCallBack();
    });
}
