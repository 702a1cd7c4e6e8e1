#include "ui/app_entry.h"

#include "core/error_guard.h"
#include "core/main_state.h"
#include "core/settings_file.h"
#include "core/user_dialogs.h"
#include "core/window_refresh.h"
#include "i18n/i18n_manager.h"
#include "i18n/qt_translations.h"
#include "link/connection.h"
#include "link/serial_trace.h"
#include "link/startup_watchdog.h"
#include "store/history_store.h"
#include "ui/file_actions.h"
#include "ui/logbook_tab.h"
#include "ui/main_window.h"
#include "ui/print_tab.h"
#include "ui/settings_pager_tab.h"
#include "ui/settings_receiver_tab.h"
#include "ui/settings_repeater_tab.h"
#include "ui/transmitters_tab.h"
#include "ui/update_tab.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

namespace {
constexpr int startupWatchdogMs = 5000;
// Lives until the process ends; nothing is released before that.
MainWindow* _window = nullptr;
} // namespace

void registerWindowParts() {
    registerTransmittersPage();
    registerReceiverSettingsPage();
    registerRepeaterSettingsPage();
    registerPrintPage();
    registerFileActions();
    registerPagerSettingsPage();
    registerLogbookPage();
    registerUpdatePage();
    historyStore::damageReported() = [](const QString& message) {
        // A sync in a worker thread may be the first to find it: the alert opens on the window's.
        const auto alert = [message] { userDialogs().showAlert(I18Manager::getString("AppName"), message); };
        if (QThread::currentThread() == qApp->thread()) {
            alert();
        } else {
            QMetaObject::invokeMethod(qApp, alert, Qt::QueuedConnection);
        }
    };
}

QMainWindow* startApp() {
    errorGuard::run([] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString language = settingsFile::loadFromSettings("currentLanguage");
        mainModule::currentLanguage = language.isEmpty() ? QStringLiteral("English") : language;
        // Loaded before the window is built, so its first paint carries the title, menus,
        // captions and Connect button in the chosen language.
        i18n::load(mainModule::currentLanguage);
        qtTranslations::apply(mainModule::currentLanguage);
        serialTrace::followSetting();
        registerWindowParts();
        _window = new MainWindow();
        windowRefresh::setHandler(_window->redrawCallback());
        _window->show();
        _window->started();
        scheduleTimeout(_window->connection(), startupWatchdogMs);
    });
    return _window;
}
