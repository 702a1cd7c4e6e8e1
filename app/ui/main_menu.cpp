/*
 * Builds the main window's menu bar: file, settings and information menus whose entries open
 * dialogs, run the file hooks or the CSV import and export, plus an exclusive group of language
 * entries. Captions start empty and refresh() fills them, so it must run after any language
 * change. refresh() also greys the device-bound entries while no device type is identified, and
 * callHook applies the same test again when an entry fires.
 */
#include "ui/main_menu.h"

#include "core/main_state.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "i18n/qt_translations.h"
#include "link/connection.h"
#include "link/firmware_states.h"
#include "model/transmitter_csv.h"
#include "ui/about_dialog.h"
#include "ui/change_list_dialog.h"
#include "ui/file_menu_hooks.h"
#include "ui/firmware_guard.h"
#include "ui/language_text.h"
#include "ui/restore_backup_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/sites_dialog.h"
#include "ui/transmitter_csv_actions.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

namespace {

// A hook runs only while a device type is identified and the hook is set; otherwise the click does
// nothing.
void callHook(const std::function<void()>& hook) {
    if (screenConnection().currentDeviceType != DeviceType::NONE && hook) {
        hook();
    }
}

QString menuBarStyle() {
    return QStringLiteral("QMenuBar { background: #424242; color: white; }"
                          "QMenuBar::item { background: transparent; padding: 4px 10px; }"
                          "QMenuBar::item:selected { background: #5c5c5c; }"
                          "QMenuBar::item:pressed { background: #6a6a6a; }");
}

} // namespace

const std::vector<LanguageEntry>& languageEntries() {
    // This order is the menu's order, and refresh pairs the group's actions with these entries by
    // index.
    static const std::vector<LanguageEntry> entries{
        {"Deutsch", "DEUTSCH"},   {"English", "English"},       {"Español", "Espanol"},
        {"Français", "Francais"}, {"Nederlands", "Nederlands"}, {"Norsk", "Norsk"},
    };
    return entries;
}

void switchLanguage(const QString& name, const std::function<void()>& redraw) {
    i18n::startLoading(name, redraw);
    qtTranslations::apply(name);
    mainModule::currentLanguage = name;
    settingsFile::saveToSettings(QStringLiteral("currentLanguage"), name);
    // This immediate redraw moves the check marks and captions using the texts already loaded; the
    // loader's own redraw follows once the file is in.
    if (redraw) {
        redraw();
    }
}

MainMenu::MainMenu(QMenuBar* bar, QWidget* window, std::function<void()> redraw)
    : QObject(bar), _file(bar->addMenu(QString())), _settings(bar->addMenu(QString())),
      _info(bar->addMenu(QString())), _languages(new QActionGroup(this)) {
    bar->setStyleSheet(menuBarStyle());
    QStyle* style = QApplication::style();

    _open = _file->addAction(QString(), this, [] { callHook(fileMenuHooks::onOpen); });
    _save = _file->addAction(QString(), this, [] { callHook(fileMenuHooks::onSave); });
    _restore = _file->addAction(QString(), this,
                                [window] { callHook([window] { showRestoreBackupDialog(window); }); });
    _file->addSeparator();
    // The site book needs no device: it is there whether one is connected or not.
    _sites = _file->addAction(QString(), this, [window] { showSitesDialog(window); });
    _file->addSeparator();
    _exportCsv = _file->addAction(QString(), this, [] { callHook(exportTransmittersCsv); });
    _importCsv = _file->addAction(QString(), this, [] { callHook(importTransmittersCsv); });
    _file->addSeparator();
    _exit = _file->addAction(QIcon::fromTheme(QStringLiteral("application-exit"),
                                              style->standardIcon(QStyle::SP_DialogCloseButton)),
                             QString(), this, [window] {
                                 // While a firmware update runs, Exit only asks to stop it and
                                 // never quits; otherwise unsaved changes are confirmed first, and
                                 // the quit comes exitDelayMs (one second) later.
                                 if (screenConnection().firmwareUpdateRunning()) {
                                     askToStopFirmwareUpdate(window, nullptr);
                                     return;
                                 }
                                 confirmDiscardingChanges(window, [] {
                                     scheduler().singleShot(exitDelayMs, [] { QCoreApplication::exit(0); });
                                 });
                             });

    _options = _settings->addAction(QString(), this, [window] { openSettingsDialog(window); });
    _settings->addSeparator();
    for (const LanguageEntry& entry : languageEntries()) {
        QAction* action = _settings->addAction(
            QString::fromUtf8(entry.caption), this,
            [name = QString::fromLatin1(entry.name), redraw] { switchLanguage(name, redraw); });
        action->setCheckable(true);
        // A QActionGroup is exclusive by default, so checking one language unchecks the others.
        _languages->addAction(action);
    }

    _about = _info->addAction(style->standardIcon(QStyle::SP_MessageBoxInformation), QString(), this,
                              [window] { showDataAlert(window); });
    refresh();
}

// Matches the shown caption, such as "Español", not the stored name; returns nullptr when no entry
// has it.
QAction* MainMenu::languageAction(const QString& caption) const {
    for (QAction* action : _languages->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

void MainMenu::refresh() {
    _file->setTitle(languageText("frm_state1"));
    _open->setText(languageText("frm_open1"));
    _save->setText(languageText("frm_oppc"));
    _restore->setText(languageText("frm_restorebackup"));
    _sites->setText(languageText("frm_sites"));
    _exportCsv->setText(languageText("frm_exportcsv"));
    _importCsv->setText(languageText("frm_importcsv"));
    _exit->setText(languageText("frm_exit"));
    _settings->setTitle(languageText("frm_settings1"));
    _options->setText(languageText("frm_settings2"));
    _info->setTitle(languageText("frm_info1"));
    _about->setText(languageText("frm_info2"));

    // The same test callHook makes, so greyed entries and guarded hooks agree.
    const bool identified = screenConnection().currentDeviceType != DeviceType::NONE;
    _open->setEnabled(identified);
    _save->setEnabled(identified);
    _restore->setEnabled(identified);
    // Repeaters keep no transmitter list.
    _exportCsv->setEnabled(identified && hasTransmitterCsv(screenConnection().currentDeviceType));
    _importCsv->setEnabled(identified && hasTransmitterCsv(screenConnection().currentDeviceType));

    const auto& entries = languageEntries();
    const QList<QAction*> actions = _languages->actions();
    // actions[i] belongs to entries[i] because the constructor added them in this order and
    // nothing else joins the group. The case-insensitive compare lets a stored "deutsch" still
    // check the "DEUTSCH" entry.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString name = QString::fromLatin1(entries[static_cast<size_t>(i)].name);
        actions[i]->setChecked(name.compare(mainModule::currentLanguage, Qt::CaseInsensitive) == 0);
    }
}
