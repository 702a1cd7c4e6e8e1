#include "ui/column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace {
constexpr int slack = 4; // pixels kept free, so rounding never brings the horizontal scroll bar
}

ColumnFit::ColumnFit(QTableView* view) : QObject(view), _view(view), _viewport(view->viewport()) {
    _viewport->installEventFilter(this);
}

void ColumnFit::fit() {
    if (_fitting || _view->model() == nullptr) {
        return;
    }
    _fitting = true;
    _view->resizeColumnsToContents();
    std::vector<int> shown;
    int total = 0;
    int widest = 0;
    for (int column = 0; column < _view->model()->columnCount(); ++column) {
        if (!_view->isColumnHidden(column)) {
            shown.push_back(column);
            total += _view->columnWidth(column);
            widest = std::max(widest, _view->columnWidth(column));
        }
    }
    const int room = _view->viewport()->width() - slack;
    if (total > room) {
        // The largest cap under which all columns fit (binary search over the cap).
        const auto capped = [this, &shown](int cap) {
            int sum = 0;
            for (int column : shown) {
                sum += std::min(_view->columnWidth(column), cap);
            }
            return sum;
        };
        int low = minimumWidth;
        int high = widest;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (capped(middle) <= room) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        for (int column : shown) {
            _view->setColumnWidth(column, std::min(_view->columnWidth(column), low));
        }
    }
    // The last column takes what is left.
    if (!shown.empty()) {
        int others = 0;
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            others += _view->columnWidth(shown[i]);
        }
        _view->setColumnWidth(shown.back(), std::max(_view->columnWidth(shown.back()), room - others));
    }
    _fitting = false;
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    // Compares pointers only: the viewport also gets events while the view is being destroyed.
    if (event->type() == QEvent::Resize && watched == _viewport) {
        fit();
    }
    return false;
}
