#pragma once

#include "ui/tab_table.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class DeviceEvents;
class HeaderBar;
class ScreenConnectionScope;
class MainMenu;
class QStackedWidget;
class QTabBar;
class TeamSyncRunner;

// The program's single window: the menus, the dark bar with the tab strip and the connection
// buttons, and the page of the selected tab. The tab set follows the identified DeviceType.
// The window owns the connection to the device (the one the screens show while the window
// lives). Pages hold no data; every refresh re-reads the state. UI thread only.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr qint64 firstRedrawDelayMs = 1500;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Connection& connection() const { return *_connection; }

    // What the program does once the window is shown: a sync with the team database (in a
    // worker; see TeamSyncRunner), and the question for the technician's name while the setting
    // "technician" holds none.
    void started();
    // The window's syncs with the team database: at start, after each piece of device work that
    // writes a journal entry, and when the Sites dialog opens or refreshes.
    TeamSyncRunner* teamSync() const { return _teamSync; }

    // What the connection buttons call, inside the event loop's error guard (tests replace them).
    // onConnect: "frm_connect" pressed while no connection was active, after connectionActive was
    // set and the loader dialog opened; by default the connection's connect with the window's
    // redraw callback. onBreak: "frm_break" pressed while a connection was active, after
    // connectionActive was cleared; by default the connection's disconnect.
    std::function<void(const std::function<void()>& redraw)> onConnect;
    std::function<void()> onBreak;

    // Asks for one refresh of the whole window at the next turn of the event loop; any number
    // of requests before it runs give one refresh.
    void setStateCallBack();
    // setStateCallBack as a plain function for pages and the device link; safe to call after
    // the window is gone.
    std::function<void()> redrawCallback();

    // The refresh itself: rebuilds the tab set when the device kind changed, otherwise
    // refreshes captions and pages.
    void build();

    HeaderBar* headerBar() const { return _header; }
    QTabBar* tabStrip() const;
    QStackedWidget* pageArea() const { return _pages; }
    MainMenu* mainMenu() const { return _menu; }
    // The page of that kind in the current tab set, or nullptr.
    TabPage* page(PageKind kind) const;

protected:
    // The window's close button: asks before unsaved work is lost, like Exit.
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuildPages(const std::vector<TabEntry>& tabs);
    void connectPressed();
    // Opens the "Connecting..." dialog and starts the search.
    void startConnection();
    void breakPressed();

    std::unique_ptr<DeviceEvents> _events;
    std::unique_ptr<Connection> _connection;
    std::unique_ptr<ScreenConnectionScope> _shown;
    HeaderBar* _header;
    QStackedWidget* _pages;
    MainMenu* _menu;
    TeamSyncRunner* _teamSync;
    std::vector<PageKind> _shownKinds;
    bool _refreshPending = false;
};
