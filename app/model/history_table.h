#pragma once

#include "store/history_event.h"
#include "store/history_filter.h"

#include <QAbstractTableModel>
#include <vector>

// The events of a pager's history as a table: time, transmitter number, name, event (in the
// current language, historyEventText). Sorting reorders once; a filter change walks the
// sorted rows once and never sorts, so 100,000 events filter without a pause. UI thread.
class HistoryTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { timeColumn, numberColumn, nameColumn, eventColumn, columnCount_ };

    explicit HistoryTable(QObject* parent = nullptr);

    // Replaces the events (the event texts are made in the current language); the filter and
    // sort order stay.
    void setEvents(std::vector<HistoryEvent> events);
    void setFilter(const HistoryFilter& filter);
    const HistoryFilter& filter() const { return _filter; }

    const std::vector<HistoryEvent>& events() const { return _events; }
    // The events that pass the filter, in the order shown.
    std::vector<const HistoryEvent*> shownEvents() const;
    // The same in the order the events were given (a store gives them oldest first).
    std::vector<const HistoryEvent*> shownInGivenOrder() const;
    int shownCount() const { return static_cast<int>(_shown.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void shownChanged();

private:
    void applyFilter();

    std::vector<HistoryEvent> _events;
    std::vector<QString> _texts;      // historyEventText of each event
    std::vector<QString> _searchable; // searchText of each event
    std::vector<bool> _passes;        // each event against the filter
    std::vector<int> _order;          // every event, sorted
    std::vector<int> _shown;          // _order filtered
    HistoryFilter _filter;
    int _sortColumn = timeColumn;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
};
