#pragma once

#include "ui/tab_page.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <vector>

class HistoryView;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTabWidget;
class QStackedWidget;
class QTableView;

namespace logbookTab {
// Grid position (header cells counted) of the cell that shows the low-battery picture; -1 at
// start. Kept between builds.
extern int batteryLowNtx;
} // namespace logbookTab

// The logbook as a table model: five columns, one row per log line, the five header texts as
// the column headers. A cell that getCellValue marks shows the low-battery picture instead of
// its text.
class LogbookModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogbookModel(QObject* parent = nullptr);

    // The texts of the cells (five per row) after the header; fixes which cells show the picture.
    void setCells(const QStringList& cells);
    const QStringList& cells() const { return _shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList _shown; // as given
    QStringList _cells; // padded to whole rows
    std::vector<bool> _picture;
    QPixmap _lowBattery;
};

// The logbook tab of a pager: "Please Wait..." while the log file is read, then the header, the
// grid of the file's lines and the footer. Every build reads the file anew.
class LogbookTab : public TabPage {
    Q_OBJECT
public:
    explicit LogbookTab(RedrawCallback redraw, QWidget* parent = nullptr);

    void refresh() override;
    bool loaded() const;
    QTableView* grid() const { return _grid; }
    // "This pager now" (the logbook of the image read), "History" (every event kept of this
    // serial number) and "Log file" (the grid of the log file's lines).
    QTabWidget* views() const { return _views; }
    HistoryView* now() const { return _now; }
    HistoryView* history() const { return _history; }

private:
    void load();
    // The cells into the grid, the number column as wide as the highest line number.
    void showCells(const QStringList& cells);
    // The image's logbook into "This pager now" when it changed since it was shown.
    void showNow();
    // Loads the history when it is in view and a read (or the first build) left it stale.
    void showHistoryWhenInView();
    // The views' titles and the search field's hint in the current language.
    void retitle();

    QStackedWidget* _states = nullptr;
    QLabel* _message = nullptr;
    QTableView* _grid = nullptr;
    LogbookModel* _model = nullptr;
    QSortFilterProxyModel* _sorted = nullptr;
    QLineEdit* _search = nullptr;
    QTabWidget* _views = nullptr;
    HistoryView* _now = nullptr;
    HistoryView* _history = nullptr;
    QByteArray _nowLogbook; // the logbook region _now shows
    bool _historyStale = true;
    QString _historyLanguage; // the language the views' texts were made in (its "txtHistory")
};

// Whether the picture shows at this grid position (header cells counted) for this text; the
// rule of the logbook grid, which walks the cells in order.
bool getCellValue(const QString& text, int position);

// Makes the window show this page behind the pagers' "frm_log" tab.
void registerLogbookPage();
