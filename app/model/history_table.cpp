/*
 * Keeps a pager's history events as a Qt table model whose view rows are indices into `_events`.
 * `setEvents` builds each event's text and search text once, resets `_order` to the given order
 * and re-sorts by the kept column and direction. `sort` reorders `_order` and then re-filters.
 * `setFilter` re-tests every event and walks `_order` to build `_shown`. `_order`, `_passes` and
 * `_shown` all hold positions in `_events`, so they must be rebuilt together whenever `_events` is
 * replaced.
 */
#include "model/history_table.h"

#include "model/history_rows.h"

#include <algorithm>
#include <numeric>

HistoryTable::HistoryTable(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryTable::setEvents(std::vector<HistoryEvent> events) {
    beginResetModel();
    _events = std::move(events);
    _texts.clear();
    _texts.reserve(_events.size());
    _searchable.clear();
    _searchable.reserve(_events.size());
    // Texts are made once here, so sorting and filtering compare stored strings instead of
    // rebuilding one per comparison.
    for (const HistoryEvent& event : _events) {
        _texts.push_back(historyEventText(event));
        _searchable.push_back(searchText(event, _texts.back()));
    }
    // The identity order 0, 1, 2, … is the starting point the stable sort below works from.
    _order.resize(_events.size());
    std::iota(_order.begin(), _order.end(), 0);
    endResetModel();
    // Re-sorts with the previous column and direction; `sort` also runs `applyFilter`, which fills
    // `_passes` and `_shown` for the new events.
    sort(_sortColumn, _sortOrder);
}

void HistoryTable::setFilter(const HistoryFilter& filter) {
    // An unchanged filter costs nothing: no model reset and no `shownChanged`.
    if (filter == _filter) {
        return;
    }
    _filter = filter;
    beginResetModel();
    applyFilter();
    endResetModel();
    emit shownChanged();
}

void HistoryTable::applyFilter() {
    HistoryFilter folded = _filter;
    // The search text is case-folded once here rather than once per event.
    folded.text = _filter.text.toCaseFolded();
    _passes.assign(_events.size(), false);
    for (size_t i = 0; i < _events.size(); ++i) {
        _passes[i] = passes(_events[i], folded, _searchable[i]);
    }
    _shown.clear();
    _shown.reserve(_order.size());
    // Walking the sorted `_order` keeps `_shown` in sort order without sorting again: `_order`
    // {2,0,1} with `_passes` {true,false,true} gives `_shown` {2,1}.
    for (int i : _order) {
        if (_passes[static_cast<size_t>(i)]) {
            _shown.push_back(i);
        }
    }
}

std::vector<const HistoryEvent*> HistoryTable::shownInGivenOrder() const {
    std::vector<const HistoryEvent*> shown;
    shown.reserve(_shown.size());
    // Walks `_events` by position and ignores `_order`, so the current sort does not affect this
    // list.
    for (size_t i = 0; i < _events.size(); ++i) {
        if (_passes[i]) {
            shown.push_back(&_events[i]);
        }
    }
    return shown;
}

std::vector<const HistoryEvent*> HistoryTable::shownEvents() const {
    std::vector<const HistoryEvent*> shown;
    shown.reserve(_shown.size());
    for (int i : _shown) {
        shown.push_back(&_events[static_cast<size_t>(i)]);
    }
    return shown;
}

int HistoryTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_shown.size());
}

int HistoryTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant HistoryTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(_shown.size()) ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    // The view row picks a position in `_shown`, and that entry is the event's index in `_events`
    // and `_texts`.
    const auto i = static_cast<size_t>(_shown[static_cast<size_t>(index.row())]);
    const HistoryEvent& event = _events[i];
    switch (index.column()) {
    case timeColumn:
        // Shows "YYYY-MM-DDTHH:MM:SS" as "YYYY-MM-DD HH:MM:SS".
        return QString(event.occurred).replace('T', ' ');
    case numberColumn:
        // The stored transmitter is 0-based and is shown 1-based; an event without a transmitter
        // gets an empty cell.
        return event.fromTransmitter() ? QVariant(event.transmitter + 1) : QVariant();
    case nameColumn:
        return event.name;
    case eventColumn:
        return _texts[i];
    default:
        return {};
    }
}

QVariant HistoryTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QStringList headers = historyHeaders();
    return section >= 0 && section < headers.size() ? QVariant(headers.at(section)) : QVariant();
}

void HistoryTable::sort(int column, Qt::SortOrder order) {
    _sortColumn = column;
    _sortOrder = order;
    // Returns a reference, so the fallback for the time and number columns must be a static empty
    // string that outlives the call.
    const auto key = [this, column](int i) -> const QString& {
        static const QString none;
        const auto at = static_cast<size_t>(i);
        switch (column) {
        case nameColumn:
            return _events[at].name;
        case eventColumn:
            return _texts[at];
        default:
            return none;
        }
    };
    const auto less = [&](int a, int b) {
        const HistoryEvent& x = _events[static_cast<size_t>(a)];
        const HistoryEvent& y = _events[static_cast<size_t>(b)];
        // Equal transmitters fall through to the time comparison, as do equal names or texts
        // below.
        if (column == numberColumn && x.transmitter != y.transmitter) {
            return x.transmitter < y.transmitter;
        }
        if (column == nameColumn || column == eventColumn) {
            const int compared = key(a).localeAwareCompare(key(b));
            if (compared != 0) {
                return compared < 0;
            }
        }
        // The time texts compare as strings. Equal times fall back to the event index, which makes
        // the order total: two "Door" rows sorted by name come out earlier time first.
        return x.occurred != y.occurred ? x.occurred < y.occurred : a < b;
    };
    beginResetModel();
    std::stable_sort(_order.begin(), _order.end(), less);
    // Descending is the ascending order reversed, so ties also come out reversed, with the later
    // time and higher index first.
    if (order == Qt::DescendingOrder) {
        std::reverse(_order.begin(), _order.end());
    }
    // Rebuilds `_shown` so the filtered rows follow the new order.
    applyFilter();
    endResetModel();
    emit shownChanged();
}
