/*
 * Shows a pager's logbook in three views: the logbook of the image read, the kept history of its
 * serial number, and a searchable, sortable grid of the log file's lines. LogbookTab starts on a
 * wait message and schedules load() for after the first show. load() fills LogbookModel with the
 * decoded cells, fills the views, adds header and footer, and then flips the stacked widget to the
 * views, which is what loaded() tests. refresh() re-reads every text in the current language and
 * picks up cells decoded since the load, while the history is read only while its view is current.
 */
#include "ui/logbook_tab.h"

#include "core/error_guard.h"
#include "core/scheduler.h"
#include "device/logbook_history.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "image/log_file.h"
#include "image/logbook.h"
#include "link/connection.h"
#include "model/logbook_cells.h"
#include "model/transmitter.h"
#include "ui/history_view.h"
#include "ui/language_text.h"
#include "ui/page_header.h"
#include "ui/tab_table.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

namespace logbookTab {
// Shared by every LogbookModel and reset by each setCells; getCellValue both writes and reads it,
// so the result depends on the order the cells are walked in.
int batteryLowNtx = -1;
} // namespace logbookTab

namespace {

constexpr int columns = logbookCells::cellsPerLine;
constexpr int historyView = 1; // the index of "History" among the views
constexpr int gridMargin = 8;
constexpr int measuredLines = 0; // 0: the lines in view set the widths of the columns
constexpr int logRowHeight = 28; // a cell's width to height is the window's width over 140
// One key per column, in column order; setCells also walks these header texts before the cells, so
// a header equal to the low-battery text marks the first or second data cell.
constexpr std::array<const char*, columns> headerKeys{"frm_number", "frm_date", "frm_name2", "frm_event",
                                                      "frm_repeater_label_battery_notification"};

// What a column sorts by: the line number as a number, "dd-mm-yy hh:mm:ss" as "yymmddhhmmss",
// other texts as they are.
QVariant sortKey(int column, const QString& text) {
    if (column == 0) {
        return text.toInt();
    }
    if (column == 1 && text.size() >= 17) {
        // For example "05-03-24 14:07:09" becomes "24030514:07:09" (year, month, day, then the
        // time with its colons), so text order is time order; shorter dates fall through
        // unchanged.
        return text.mid(6, 2) + text.mid(3, 2) + text.left(2) + text.mid(9);
    }
    return text;
}

} // namespace

// A match sets the mark two positions further on, and the return is true only when an earlier call
// set the mark to this very position, so a cell never marks itself. For example a match at
// position 7 (data cell 2) sets the mark to 9, and the call for position 9 (data cell 4) returns
// true. A later match moves the mark without changing results already returned.
bool getCellValue(const QString& text, int position) {
    if (text.trimmed() == I18Manager::getString("strLowBat")) {
        logbookTab::batteryLowNtx = position + 2;
    }
    return position == logbookTab::batteryLowNtx;
}

LogbookModel::LogbookModel(QObject* parent)
    : QAbstractTableModel(parent), _lowBattery(resourcePicture(QStringLiteral("images/low_battery.png"))) {}

void LogbookModel::setCells(const QStringList& cells) {
    beginResetModel();
    // Kept unpadded so refresh can compare it with the decoded cells as they are given.
    _shown = cells;
    _cells = cells;
    // Pads to whole rows: 12 cells become 15, three rows, with the last three cells empty.
    while (_cells.size() % columns != 0) {
        _cells << QString();
    }
    _picture.assign(static_cast<size_t>(_cells.size()), false);
    // The mark belongs to these cells: one left from another pager's lines must not show here.
    logbookTab::batteryLowNtx = -1;
    // Header cells take positions 0 to 4 and data cells follow from 5, the positions getCellValue
    // counts in.
    for (int p = 0; p < columns; ++p) {
        getCellValue(I18Manager::getString(headerKeys[static_cast<size_t>(p)]), p);
    }
    for (int i = 0; i < _cells.size(); ++i) {
        _picture[static_cast<size_t>(i)] = getCellValue(_cells.at(i), columns + i);
    }
    endResetModel();
}

int LogbookModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_cells.size() / columns);
}

int LogbookModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant LogbookModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row and column -1, which makes i negative; the isValid test comes
    // first, so _picture is never read with it.
    const int i = index.row() * columns + index.column();
    if (!index.isValid() || i >= _cells.size()) {
        return {};
    }
    const bool picture = _picture[static_cast<size_t>(i)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A marked cell hides its own text, in the cell and in its tool tip alike, and shows only
        // the picture.
        return picture ? QVariant() : QVariant(_cells.at(i));
    case Qt::DecorationRole:
        // Scaled to 20 pixels, 8 less than the fixed row height, on every request.
        return picture ? QVariant(_lowBattery.scaledToHeight(logRowHeight - 8, Qt::SmoothTransformation))
                       : QVariant();
    case Qt::UserRole:
        // The proxy sorts by this role rather than by the shown text.
        return sortKey(index.column(), _cells.at(i));
    default:
        return {};
    }
}

QVariant LogbookModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns) {
        return {};
    }
    // Looked up on every call, so headerDataChanged is enough to show a new language.
    return I18Manager::getString(headerKeys[static_cast<size_t>(section)]);
}

LogbookTab::LogbookTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _states(new QStackedWidget), _message(new QLabel),
      _grid(new QTableView), _model(new LogbookModel(this)) {
    setObjectName(QStringLiteral("logbookPage"));
    _message->setObjectName(QStringLiteral("logbookMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setText(languageText("txtPleaseWait"));

    _grid->setObjectName(QStringLiteral("logbookGrid"));
    _sorted = new QSortFilterProxyModel(this);
    _sorted->setSourceModel(_model);
    _sorted->setSortRole(Qt::UserRole);
    // -1 lets the search match text in any column.
    _sorted->setFilterKeyColumn(-1);
    _sorted->setFilterCaseSensitivity(Qt::CaseInsensitive);
    _grid->setModel(_sorted);
    _grid->setSortingEnabled(true);
    _grid->horizontalHeader()->setSortIndicatorShown(false);
    // sort(-1) keeps the model's own order until a header is clicked; the indicator stays hidden
    // until then, and the connection below shows it.
    _sorted->sort(-1);
    _grid->verticalHeader()->hide();
    _grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _grid->verticalHeader()->setDefaultSectionSize(logRowHeight);
    // Number, date and battery take the room their texts need, the event the rest; a text cut
    // at the edge shows whole in its tool tip.
    // Measuring every line of a long logbook would hold up the page: the widths follow the header
    // and the lines in view (all dates have one width), and the number column the highest number.
    _grid->horizontalHeader()->setResizeContentsPrecision(measuredLines);
    _grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 0 is not measured: showCells sets its width.
    _grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    _grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    _grid->horizontalHeader()->setStretchLastSection(false);
    _grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _grid->setSelectionMode(QAbstractItemView::NoSelection);
    _grid->setWordWrap(false);
    _grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _grid->setStyleSheet(QStringLiteral(
        "QTableView { background: white; gridline-color: #c8d0d8; border: 1px solid #c8d0d8; }"
        "QTableView::item { padding: 3px; }"
        "QHeaderView::section { background: #eef3f8; border: none; border-right: 1px solid #c8d0d8;"
        "  border-bottom: 1px solid #c8d0d8; padding: 3px; font-weight: 600; }"));

    auto* gridPage = new QWidget;
    gridPage->setObjectName(QStringLiteral("logbookGridPage"));
    gridPage->setStyleSheet(QStringLiteral("#logbookGridPage { background: white; }"));
    auto* gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(gridMargin, gridMargin, gridMargin, gridMargin);
    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("logbookSearch"));
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, _sorted, &QSortFilterProxyModel::setFilterFixedString);
    connect(_grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { _grid->horizontalHeader()->setSortIndicatorShown(true); });
    gridLayout->addWidget(_search);
    gridLayout->addWidget(_grid);

    const auto framed = [](QWidget* view, const char* name) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        page->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(QString::fromLatin1(name)));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(gridMargin, gridMargin, gridMargin, gridMargin);
        pageLayout->addWidget(view);
        return page;
    };
    _now = new HistoryView;
    _now->setObjectName(QStringLiteral("pagerNowView"));
    _history = new HistoryView;
    _views = new QTabWidget;
    _views->setObjectName(QStringLiteral("logbookViews"));
    // Tab order fixes the indexes: 0 for now, 1 for history (historyView), 2 for the grid, as
    // retitle assumes.
    _views->addTab(framed(_now, "pagerNowPage"), QString());
    _views->addTab(framed(_history, "historyPage"), QString());
    _views->addTab(gridPage, QString());
    retitle();
    connect(_views, &QTabWidget::currentChanged, this,
            [this] { errorGuard::run([this] { showHistoryWhenInView(); }); });
    // Message at index 0 and views at index 1; loaded() relies on this order.
    _states->addWidget(_message);
    _states->addWidget(_views);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _states->setCurrentWidget(_message);
    layout->addWidget(_states);

    // The file is read after the page first shows, so a long logbook never holds up the window.
    QPointer<LogbookTab> page(this);
    // The QPointer check skips the load when the page was deleted in the meantime, as rebuildPages
    // in the main window does with deleteLater.
    scheduler().singleShot(0, [page] {
        if (page) {
            errorGuard::run([page] { page->load(); });
        }
    });
}

void LogbookTab::showCells(const QStringList& cells) {
    _model->setCells(cells);
    const QFontMetrics metrics = _grid->fontMetrics();
    // The highest line number is the row count, and two extra digits leave room: 250 rows fit
    // "25000", none fit "100". The header's own hint wins when it is wider.
    const QString highest = QString::number(std::max(1, _model->rowCount()));
    const int numberWidth = metrics.horizontalAdvance(highest + "00");
    _grid->setColumnWidth(0, std::max(numberWidth, _grid->horizontalHeader()->sectionSizeHint(0)));
}

void LogbookTab::load() {
    displayLog(logFileName(screenConnection().serialNumber));
    showCells(logbookCells::cells.value_or(QStringList()));
    _historyStale = true;
    // loaded() is still false at this point, so the history waits until its view is picked.
    showHistoryWhenInView();
    showNow();
    // The current "txtHistory" text stands for the language, so refresh can tell when the views
    // need retranslating.
    _historyLanguage = I18Manager::getString("txtHistory");
    // Header and footer frame the grid once it is loaded; while loading the message stands alone.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, getHeader(this));
    layout->addWidget(getFooter(this));
    _states->setCurrentIndex(1);
}

bool LogbookTab::loaded() const {
    return _states->currentIndex() == 1;
}

void LogbookTab::refresh() {
    // A decoding since the load reloaded the cells: show them.
    if (loaded() && logbookCells::cells && *logbookCells::cells != _model->cells()) {
        showCells(*logbookCells::cells);
        // New cells can mean new events, so the history is read again the next time it is in view.
        _historyStale = true;
    }
    _model->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    retitle();
    if (!loaded()) {
        return;
    }
    showNow();
    showHistoryWhenInView();
    // The views are retranslated only when the language changed since the load or the last
    // refresh.
    if (_historyLanguage != I18Manager::getString("txtHistory")) {
        _historyLanguage = I18Manager::getString("txtHistory");
        _now->retranslate();
        _history->retranslate();
    }
}

void LogbookTab::retitle() {
    _views->setTabText(0, languageText("txtThisPagerNow"));
    _views->setTabText(historyView, languageText("txtHistory"));
    _views->setTabText(2, languageText("txtLogFile"));
    _search->setPlaceholderText(languageText("txtSearch"));
}

void LogbookTab::showHistoryWhenInView() {
    // Reading every kept event can take a moment: only when the History view is looked at.
    if (_historyStale && loaded() && _views->currentIndex() == historyView) {
        _historyStale = false;
        _history->load(screenConnection().serialNumber);
    }
}

void LogbookTab::showNow() {
    // Only the first programDataSize bytes form the image; the logbook region starts at
    // logbook::countOffset.
    const QByteArray image = screenConnection().programData.left(screenConnection().programDataSize);
    const QByteArray region = image.mid(logbook::countOffset);
    // An unchanged region is skipped, but an empty one is shown each time, since empty is also
    // _nowLogbook's starting value.
    if (region == _nowLogbook && !region.isEmpty()) {
        return;
    }
    _nowLogbook = region;
    _now->showEvents(screenConnection().serialNumber,
                     logbookHistory::eventsOfImage(image, transmitterRecords::pagerTransmitterCount));
}

void registerLogbookPage() {
    // Each rebuild of the pages calls this factory, so every new tab reads the file anew.
    registerPageFactory(PageKind::Logbook,
                        [](const TabPage::RedrawCallback& redraw) { return new LogbookTab(redraw); });
}
