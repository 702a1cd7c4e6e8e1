/*
 * Shows the site book: a searchable site table on top and, below it, tabs with the chosen site's
 * details form, its devices and its journal. reload() rebuilds the site model from the store and
 * picks a current site. showSite() refills the form and both tables for the current site, skipping
 * the work when that site is already shown. Selection, search, save, new site and team sync all
 * lead into these two. synced() reloads after a TeamSyncRunner run while keeping unsaved form
 * edits. Store errors become alerts, and actions that work on screens behind the dialog close it
 * first.
 */
#include "ui/sites_dialog.h"

#include "core/app_error.h"
#include "core/error_guard.h"
#include "device/backups.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "store/site_book.h"
#include "ui/alert_dialog.h"
#include "ui/app_alert.h"
#include "ui/column_fit.h"
#include "ui/file_actions.h"
#include "ui/language_text.h"
#include "ui/site_apply_action.h"
#include "ui/site_form.h"
#include "ui/site_report_dialog.h"
#include "ui/site_tables.h"
#include "ui/team_sync_runner.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

// Also sets the minimum height of each table to three rows.
constexpr int siteRowHeight = 24;   // pixels
constexpr int windowMargin = 10;    // pixels left free around the dialog on each side
constexpr QSize largest(1180, 860); // pixels: on a big screen the dialog stays readable
constexpr QSize smallest(340, 400); // pixels
// The notes and the devices (serial numbers, names, locations) are hidden columns the search
// looks through.
enum SiteColumn { siteNameColumn, siteAddressColumn, siteContactColumn, siteNotesColumn, siteDevicesColumn };

// The shared setup of all three tables. Editing is off here; the devices table turns it back on.
// Sorting reorders the model itself unless a proxy sits between, which is why the device and
// journal rows are read back by model row and UserRole.
QTableView* table(const char* objectName) {
    auto* view = new QTableView;
    view->setObjectName(QString::fromLatin1(objectName));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(siteRowHeight);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(false); // ColumnFit gives the last column the rest
    view->setStyleSheet(QStringLiteral(
        "QTableView { background: white; gridline-color: #c8d0d8; border: 1px solid #c8d0d8; }"
        "QHeaderView::section { background: #eef3f8; border: none; border-right: 1px solid #c8d0d8;"
        "  border-bottom: 1px solid #c8d0d8; padding: 3px; font-weight: 600; }"));
    view->setMinimumHeight(3 * siteRowHeight);
    view->setTextElideMode(Qt::ElideRight);
    // ColumnFit is parented to the view, which is how fitColumns finds it again.
    new ColumnFit(view);
    return view;
}

QPushButton* button(const char* objectName, const char* captionKey) {
    auto* made = new QPushButton(languageText(captionKey));
    made->setObjectName(QString::fromLatin1(objectName));
    // Not auto-default, so pressing Enter in the search field or the form does not click a button
    // of the dialog.
    made->setAutoDefault(false);
    return made;
}

// Columns as wide as their texts as far as the view has room (ColumnFit), the last taking the rest.
void fitColumns(QTableView* view) {
    // Only the direct child created in table() is looked for; a view without one is left as is.
    if (auto* fit = view->findChild<ColumnFit*>(QString(), Qt::FindDirectChildrenOnly)) {
        fit->fit();
    }
}

void alertStoreError(const AppError& error) {
    showAppAlert(languageText("txtSiteBookFailed") + "\n" + QString::fromUtf8(error.what()));
}

} // namespace

SitesDialog::SitesDialog(QWidget* window)
    : OverlayDialog(window, true), _search(new QLineEdit), _sites(new QStandardItemModel(this)),
      _shown(new QSortFilterProxyModel(this)), _siteTable(table("siteTable")), _empty(new QLabel),
      _tabs(new QTabWidget), _form(new SiteForm), _deviceRows(new QStandardItemModel(this)),
      _devices(table("siteDevices")), _journalRows(new QStandardItemModel(this)),
      _journal(table("siteJournal")), _openBackup(button("openLastBackupButton", "btnOpenLastBackup")),
      _setLocation(button("setLocationButton", "btnSetLocation")),
      _apply(button("applySiteButton", "btnApplySite")), _report(button("siteReportButton", "btnSiteReport")),
      _refresh(button("refreshSitesButton", "btnRefresh")) {
    setObjectName(QStringLiteral("sitesDialog"));
    const QString title = languageText("txtSites");
    setWindowTitle(title);

    _search->setObjectName(QStringLiteral("siteSearch"));
    _search->setPlaceholderText(languageText("txtSiteSearchHint"));
    _search->setClearButtonEnabled(true);
    QPushButton* newSite = button("newSiteButton", "btnNewSite");

    // The fifth caption is empty because the devices column is hidden and exists only for the
    // search.
    _sites->setHorizontalHeaderLabels({languageText("lbSiteName"), languageText("lbSiteAddress"),
                                       languageText("lbSiteContact"), languageText("lbSiteNotes"),
                                       QString()});
    _shown->setSourceModel(_sites);
    _shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    _shown->setSortCaseSensitivity(Qt::CaseInsensitive);
    // With the key column at -1 a row matches when any column contains the text. For example,
    // typing a device's serial finds its site through the hidden devices column.
    _shown->setFilterKeyColumn(-1); // every column, the hidden notes too
    _siteTable->setModel(_shown);
    // The hidden columns still take part in filtering; only their display is suppressed.
    _siteTable->setColumnHidden(siteNotesColumn, true);
    _siteTable->setColumnHidden(siteDevicesColumn, true);
    _siteTable->sortByColumn(siteNameColumn, Qt::AscendingOrder);
    _empty->setObjectName(QStringLiteral("noSites"));
    _empty->setText(languageText("txtNoSites"));
    _empty->setWordWrap(true);

    siteTables::setDeviceHeaders(*_deviceRows);
    _devices->setModel(_deviceRows);
    // Only the devices table accepts edits, and since only location cells are editable, other
    // cells ignore a double click.
    _devices->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    _devices->sortByColumn(siteTables::serialColumn, Qt::AscendingOrder);
    siteTables::setJournalHeaders(*_journalRows);
    _journal->setModel(_journalRows);
    _journal->sortByColumn(siteTables::timeColumn, Qt::DescendingOrder);

    QPushButton* save = button("saveSiteButton", "btnSave");
    auto* details = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(_form);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(save);
    detailsLayout->addLayout(saveRow);
    detailsLayout->addStretch(1);

    auto* devicesPage = new QWidget;
    auto* devicesLayout = new QVBoxLayout(devicesPage);
    devicesLayout->setContentsMargins(6, 6, 6, 6);
    devicesLayout->addWidget(_devices, 1);
    auto* deviceButtons = new QHBoxLayout;
    deviceButtons->addWidget(_openBackup);
    deviceButtons->addWidget(_setLocation);
    deviceButtons->addStretch(1);
    devicesLayout->addLayout(deviceButtons);

    _tabs->setObjectName(QStringLiteral("siteTabs"));
    _tabs->addTab(details, languageText("txtSiteDetails"));
    // The device and journal tab texts are filled in by showSite with their counts. showSite
    // addresses these tabs as indexes 1 and 2.
    _tabs->addTab(devicesPage, QString());
    _tabs->addTab(_journal, QString());

    auto* close = new QDialogButtonBox;
    QPushButton* closeButton = close->addButton(languageText("btnClose"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(_apply);
    bottomRow->addWidget(_report);
    bottomRow->addStretch(1);
    bottomRow->addWidget(close);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(_search, 1);
    searchRow->addWidget(newSite);
    searchRow->addWidget(_refresh);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(10);
    layout->addWidget(dialogTitle(title));
    layout->addLayout(searchRow);
    layout->addWidget(_siteTable, 1);
    layout->addWidget(_empty);
    layout->addWidget(_tabs, 2);
    layout->addLayout(bottomRow);

    // Wraps a handler so errorGuard::run deals with anything it throws.
    const auto guarded = [](auto work) { return [work] { errorGuard::run(work); }; };
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _shown->setFilterFixedString(text.trimmed());
        // The current row is invalid when the filter removed it, so the first shown site becomes
        // current and the details follow the search.
        if (!_siteTable->currentIndex().isValid() && _shown->rowCount() > 0) {
            _siteTable->setCurrentIndex(_shown->index(0, siteNameColumn));
        }
        showSite();
    });
    connect(_siteTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSite(); });
    connect(_devices->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const bool chosen = !currentDevice().isEmpty();
        _openBackup->setEnabled(chosen);
        _setLocation->setEnabled(chosen);
    });
    // itemChanged also fires while the rows are being filled; locationEdited ignores those signals
    // through _filling.
    connect(_deviceRows, &QStandardItemModel::itemChanged, this, &SitesDialog::locationEdited);
    connect(save, &QPushButton::clicked, this, guarded([this] { saveDetails(); }));
    connect(_openBackup, &QPushButton::clicked, this, guarded([this] { openLastBackup(); }));
    connect(_apply, &QPushButton::clicked, this, guarded([this] { applySite(); }));
    connect(_report, &QPushButton::clicked, this, guarded([this] { reportSite(); }));
    // Opens the location editor of the current row; this only works because the devices table
    // allows editing.
    connect(_setLocation, &QPushButton::clicked, this, [this] {
        const QModelIndex current = _devices->currentIndex();
        if (current.isValid()) {
            _devices->setFocus();
            _devices->edit(current.siblingAtColumn(siteTables::locationColumn));
        }
    });
    connect(newSite, &QPushButton::clicked, this, [this] {
        // The QPointer guards against the Sites dialog being gone when the new-site dialog
        // finishes. Clearing the search keeps the new site from being filtered out before reload
        // selects it.
        askNewSite(parentWidget(), [self = QPointer<SitesDialog>(this)](const QString& name) {
            if (self) {
                self->_search->clear();
                self->reload(name);
            }
        });
    });
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The view has no proxy, so the clicked row is also the row in _journalRows.
    connect(_journal, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { showEntry(index.row()); });

    connect(_refresh, &QPushButton::clicked, this, &SitesDialog::refresh);

    // The local book is shown first, before any team sync result arrives.
    reload();
    if (TeamSyncRunner* runner = TeamSyncRunner::of(window)) {
        connect(runner, &TeamSyncRunner::finished, this, &SitesDialog::synced);
        connect(runner, &TeamSyncRunner::runningChanged, _refresh,
                [this](bool running) { _refresh->setEnabled(!running); });
        // Opening the dialog asks for a sync. Refresh stays disabled while one runs and is
        // re-enabled through runningChanged.
        runner->request();
        _refresh->setEnabled(!runner->running());
    }
}

// Without a runner the store is simply read again. With one, _refreshAsked makes synced reload
// even when the sync received nothing.
void SitesDialog::refresh() {
    TeamSyncRunner* runner = TeamSyncRunner::of(parentWidget());
    if (runner == nullptr) {
        reload();
        return;
    }
    _refreshAsked = true;
    runner->request();
}

// The name is read from the name column of the current proxy row, so sorting and filtering do not
// matter.
QString SitesDialog::currentSite() const {
    const QModelIndex current = _siteTable->currentIndex();
    return current.isValid() ? current.siblingAtColumn(siteNameColumn).data().toString() : QString();
}

// Only rows the filter shows are searched, with a case-sensitive exact match. A filtered-out,
// renamed or deleted site returns false.
bool SitesDialog::chooseSite(const QString& name) {
    for (int row = 0; row < _shown->rowCount(); ++row) {
        const QModelIndex index = _shown->index(row, siteNameColumn);
        if (index.data().toString() == name) {
            _siteTable->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

// The serial comes from the kind column's UserRole, so the value stays right after the table is
// re-sorted.
QString SitesDialog::currentDevice() const {
    const QModelIndex current = _devices->currentIndex();
    return current.isValid() ? current.siblingAtColumn(siteTables::kindColumn).data(Qt::UserRole).toString()
                             : QString();
}

// An empty select keeps the current site. When the store throws, the alert is shown and whatever
// was read is kept. If devicesAt fails partway, deviceTexts is shorter than found and value(i)
// yields empty strings for the remaining sites.
void SitesDialog::reload(const QString& select) {
    const QString wanted = select.isEmpty() ? currentSite() : select;
    std::vector<siteBook::Site> found;
    QStringList deviceTexts; // per site
    try {
        found = siteBook::sites();
        for (const siteBook::Site& site : found) {
            QStringList texts;
            for (const siteBook::Device& device : siteBook::devicesAt(site.name)) {
                texts << device.serial << device.name << device.location;
            }
            // One text per site at the same index as found; the newline-joined serials, names and
            // locations are only ever searched.
            deviceTexts << texts.join(QLatin1Char('\n'));
        }
    } catch (const AppError& error) {
        alertStoreError(error);
    }
    {
        // Selection signals are blocked while rows are replaced, so showSite runs once at the end
        // and not for each removal.
        const QSignalBlocker quiet(_siteTable->selectionModel());
        _sites->removeRows(0, _sites->rowCount());
        for (size_t i = 0; i < found.size(); ++i) {
            const siteBook::Site& site = found[i];
            QList<QStandardItem*> row;
            for (const QString& text : {site.name, site.address, site.contact, site.notes,
                                        deviceTexts.value(static_cast<qsizetype>(i))}) {
                auto* item = new QStandardItem(text);
                item->setEditable(false);
                row << item;
            }
            _sites->appendRow(row);
        }
    }
    _empty->setVisible(found.empty());
    _siteTable->setVisible(!found.empty());
    fitColumns(_siteTable);
    // Falls back to the first shown row when the wanted site is not shown.
    if (!chooseSite(wanted) && _shown->rowCount() > 0) {
        _siteTable->setCurrentIndex(_shown->index(0, siteNameColumn));
    }
    // Clearing _shownSite defeats showSite's early return, so the current site's form, devices and
    // journal are refilled even when it did not change.
    _shownSite.clear(); // the chosen site's rows are read anew
    showSite();
}

void SitesDialog::showSite() {
    const QString name = currentSite();
    // An empty name is never skipped, so losing the selection always clears the form and both
    // tables.
    if (name == _shownSite && !name.isEmpty()) {
        return;
    }
    _shownSite = name;
    std::optional<siteBook::Site> site;
    std::vector<siteBook::Device> devices;
    std::vector<siteBook::JournalEntry> journal;
    // After a store error the site stays unset, so the form is emptied and the tabs, apply and
    // report are disabled.
    if (!name.isEmpty()) {
        try {
            site = siteBook::findSite(name);
            devices = siteBook::devicesAt(name);
            journal = siteBook::siteJournal(name);
        } catch (const AppError& error) {
            alertStoreError(error);
        }
    }
    // The _filling flag stops locationEdited from writing the filled locations back to the store.
    _filling = true;
    // _formSite keeps the stored version of the site; synced compares the form against it to
    // detect unsaved edits.
    _formSite = site.value_or(siteBook::Site());
    _form->setSite(_formSite);
    siteTables::fillDevices(*_deviceRows, devices);
    siteTables::fillJournal(*_journalRows, journal);
    _filling = false;
    // Filling appends rows in vector order, so the tables are re-sorted by whatever column and
    // order their headers currently show.
    _devices->sortByColumn(_devices->horizontalHeader()->sortIndicatorSection(),
                           _devices->horizontalHeader()->sortIndicatorOrder());
    _journal->sortByColumn(_journal->horizontalHeader()->sortIndicatorSection(),
                           _journal->horizontalHeader()->sortIndicatorOrder());
    fitColumns(_devices);
    fitColumns(_journal);
    _tabs->setTabText(1, languageText("txtSiteDevices").arg(devices.size()));
    _tabs->setTabText(2, languageText("txtSiteJournal").arg(journal.size()));
    _tabs->setEnabled(site.has_value());
    if (!devices.empty()) {
        // The first row after sorting becomes current, so a site with devices opens with the
        // device buttons enabled.
        _devices->setCurrentIndex(_deviceRows->index(0, siteTables::kindColumn));
    }
    _openBackup->setEnabled(!currentDevice().isEmpty());
    _setLocation->setEnabled(!currentDevice().isEmpty());
    // Apply also needs a connected device whose image was read.
    _apply->setEnabled(site.has_value() && canApplySiteTransmitters());
    _report->setEnabled(site.has_value());
}

void SitesDialog::synced(const teamLink::Outcome& outcome) {
    // std::exchange reads the flag and resets it. An automatic sync that received nothing changes
    // nothing, while a sync asked for through Refresh always reloads.
    if (!std::exchange(_refreshAsked, false) && outcome.report.received.total() == 0) {
        return;
    }
    const QString chosen = currentSite();
    const siteBook::Site typed = _form->site();
    // The form's fields are compared with the stored version, and any difference counts as unsaved
    // typing.
    const bool edited = typed.name != _formSite.name || typed.address != _formSite.address ||
                        typed.contact != _formSite.contact || typed.notes != _formSite.notes;
    reload();
    // The typed text is only put back when the same site is still current; reload has already
    // refilled the form with stored values.
    if (edited && currentSite() == chosen) {
        _form->setSite(typed); // what the user typed, not yet saved, stays
    }
}

void SitesDialog::showEntry(int row) {
    const auto text = [this, row](int column) { return _journalRows->index(row, column).data().toString(); };
    // The changes come from the tool tip, which holds one change per line, not the "; "-joined
    // cell text.
    const QString changes =
        _journalRows->index(row, siteTables::changesColumn).data(Qt::ToolTipRole).toString();
    QString message = text(siteTables::timeColumn) + "  " + text(siteTables::journalSerialColumn);
    if (!text(siteTables::technicianColumn).isEmpty()) {
        message += "\n" + languageText("lbTechnician") + ": " + text(siteTables::technicianColumn);
    }
    if (!text(siteTables::verifiedColumn).isEmpty()) {
        message += "\n" + languageText("lbJournalVerified") + ": " + text(siteTables::verifiedColumn);
    }
    if (!changes.isEmpty()) {
        message += "\n\n" + changes;
    }
    // The action text is the alert's title, and the time and serial are its first line.
    showAlertDialog(parentWidget(), text(siteTables::actionColumn), message)
        ->setObjectName("journalEntryDialog");
}

// Nothing happens without a current site. storeSite alerts about problems itself. The reload
// selects the saved name, since a rename moves the row.
void SitesDialog::saveDetails() {
    const QString old = currentSite();
    if (old.isEmpty()) {
        return;
    }
    const siteBook::Site site = _form->site();
    if (storeSite(site, old)) {
        reload(site.name);
    }
}

void SitesDialog::openLastBackup() {
    const QString serial = currentDevice();
    if (serial.isEmpty()) {
        return;
    }
    // The checks run in order: the device has a backup, a device is connected, then the newest
    // file is looked up. Each failure alerts and stops.
    if (!backups::hasImage(serial)) {
        showAppAlert(languageText("txtNoBackupOf").arg(serial));
        return;
    }
    if (screenConnection().currentDeviceType == DeviceType::NONE) {
        showAppAlert(languageText("txtOpenBackupNeedsDevice").arg(serial));
        return;
    }
    QString path;
    try {
        path = backups::newestFile(serial); // a colleague's newer image is kept here first
    } catch (const AppError& error) {
        showAppAlert(QString::fromUtf8(error.what()));
        return;
    }
    if (path.isEmpty()) {
        showAppAlert(languageText("txtNoBackupOf").arg(serial));
        return;
    }
    accept(); // the screens that show the backup are behind the dialog
    openProgrammingFileAt(path);
}

void SitesDialog::applySite() {
    const QString site = currentSite();
    if (site.isEmpty()) {
        return;
    }
    accept(); // the rows it fills are behind the dialog
    applySiteTransmitters(site);
}

void SitesDialog::reportSite() {
    if (!currentSite().isEmpty()) {
        askSiteReport(parentWidget(), currentSite());
    }
}

// Each finished edit of a location cell is written straight to the store, keyed by the serial from
// the same row's kind column. On a store error the alert is shown and the cell keeps the edited
// text.
void SitesDialog::locationEdited(QStandardItem* item) {
    if (_filling || item == nullptr || item->column() != siteTables::locationColumn) {
        return;
    }
    const QString serial =
        _deviceRows->item(item->row(), siteTables::kindColumn)->data(Qt::UserRole).toString();
    try {
        siteBook::setLocation(serial, item->text());
    } catch (const AppError& error) {
        alertStoreError(error);
    }
}

void SitesDialog::fitToWindow() {
    QWidget* window = parentWidget();
    if (window == nullptr) {
        return;
    }
    // For example, a 1400×1000 window gives 1380×980, which is capped at 1180×860. A 300×300
    // window gives 280×280, which is raised to 340×400. The result is finally bounded by the
    // screen room minus the frame.
    const QSize room = window->size() - QSize(2 * windowMargin, 2 * windowMargin);
    resize(room.boundedTo(largest).expandedTo(smallest).boundedTo(screenRoom().size() - frameExtent()));
    placeOverWindow();
}

SitesDialog* showSitesDialog(QWidget* window) {
    auto* dialog = new SitesDialog(window);
    dialog->present();
    // The size is fitted after present(), and placeOverWindow then positions the dialog over the
    // window.
    dialog->fitToWindow();
    return dialog;
}
