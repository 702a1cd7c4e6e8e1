#pragma once

#include "store/site_book.h"
#include "ui/overlay_dialog.h"

namespace teamLink {
struct Outcome;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class SiteForm;

// "Sites" (File menu), over the window: the sites, searched by name, address, contact, notes or
// a device's serial number, name or location;
// for the chosen one its details (name, address, contact, notes: changed with "Save"), its
// devices (kind, serial number, name, location, firmware, last read and write; the location is
// typed into its cell) and its journal, newest first (a double click shows an entry whole). "Open last
// backup" opens the chosen device's newest backup like a programming file into the connected device's screens
// (the dialog closes first). "Apply the site's transmitters" fills the connected device's rows from the
// chosen site's transmitter list (site_apply_action.h; the dialog closes first); "Site report..." writes the
// site's handover PDF. The site book is read when the dialog opens and after each change. Opening it
// syncs with the team database (the window's TeamSyncRunner); a sync that brought anything reads
// the site book again, keeping details being typed. "Refresh" (grey while a sync runs) syncs, then
// reads the site book again. UI thread.
class SitesDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit SitesDialog(QWidget* window);

    // Reads the sites again and chooses `select` (or the site chosen before, else the first shown).
    void reload(const QString& select = {});
    // The chosen site's name; "" when none is.
    QString currentSite() const;
    // Chooses the site of that name among those shown; false when it is not shown.
    bool chooseSite(const QString& name);
    // The chosen device's serial number; "" when none is.
    QString currentDevice() const;

    QLineEdit* search() const { return _search; }
    QTableView* siteTable() const { return _siteTable; }
    QTableView* devices() const { return _devices; }
    QTableView* journal() const { return _journal; }
    QTabWidget* tabs() const { return _tabs; }
    SiteForm* form() const { return _form; }

    // "Refresh": a sync, then the site book read again.
    void refresh();
    void saveDetails();
    void openLastBackup();
    // The chosen site's transmitters into the connected device's rows (the dialog closes first).
    void applySite();
    // "Site report..." for the chosen site (site_report_dialog.h), over this dialog.
    void reportSite();
    // The journal entry in that row of the table whole: its changes one a line.
    void showEntry(int row);

    // Sizes the dialog to its window (most of it, within limits) and centres it.
    void fitToWindow();

private:
    void showSite();
    // After a sync of the window: reads the site book again when it brought anything.
    void synced(const teamLink::Outcome& outcome);
    void locationEdited(QStandardItem* item);

    QLineEdit* _search;
    QStandardItemModel* _sites;
    QSortFilterProxyModel* _shown;
    QTableView* _siteTable;
    QLabel* _empty;
    QTabWidget* _tabs;
    SiteForm* _form;
    QStandardItemModel* _deviceRows;
    QTableView* _devices;
    QStandardItemModel* _journalRows;
    QTableView* _journal;
    QPushButton* _openBackup;
    QPushButton* _setLocation;
    QPushButton* _apply;
    QPushButton* _report;
    QPushButton* _refresh;
    bool _refreshAsked = false;
    QString _shownSite;
    siteBook::Site _formSite; // as the form was filled
    bool _filling = false;
};

// Opens the Sites dialog over the window; returns at once.
SitesDialog* showSitesDialog(QWidget* window);
