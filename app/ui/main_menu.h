#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

// Entry caption (each language by its own name, UTF-8) and the language name the settings file
// keeps, which names the language file ("Deutsch" stores "DEUTSCH", "Español" "Espanol").
struct LanguageEntry {
    const char* caption;
    const char* name;
};
const std::vector<LanguageEntry>& languageEntries();

// Switches the language: loads its file in the background (redraw once loaded), makes it
// current, stores it under "currentLanguage" and asks for a redraw.
void switchLanguage(const QString& name, const std::function<void()>& redraw);

// The three menus of the main window: file (open, save, restore, sites, transmitters as CSV, exit),
// settings (options, the languages), information (About). UI thread only.
class MainMenu : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 exitDelayMs = 1000;

    MainMenu(QMenuBar* bar, QWidget* window, std::function<void()> redraw);

    // Re-reads the captions, the current language and whether a device is identified (open
    // and save are grey and do nothing while none is; the CSV entries also for a repeater).
    void refresh();

    QAction* openAction() const { return _open; }
    QAction* saveAction() const { return _save; }
    QAction* restoreAction() const { return _restore; }
    QAction* sitesAction() const { return _sites; }
    QAction* exportCsvAction() const { return _exportCsv; }
    QAction* importCsvAction() const { return _importCsv; }
    QAction* exitAction() const { return _exit; }
    QAction* optionsAction() const { return _options; }
    QAction* aboutAction() const { return _about; }
    QAction* languageAction(const QString& caption) const;

private:
    QMenu* _file;
    QMenu* _settings;
    QMenu* _info;
    QAction* _open;
    QAction* _save;
    QAction* _restore;
    QAction* _sites;
    QAction* _exportCsv;
    QAction* _importCsv;
    QAction* _exit;
    QAction* _options;
    QAction* _about;
    QActionGroup* _languages;
};
