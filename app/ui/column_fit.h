#pragma once

#include <QObject>

class QTableView;
class QWidget;

// Keeps a table's columns as wide as their texts and, while the view is narrower than that,
// narrows the widest columns alike (down to minimumWidth) until every column shows; a narrowed
// text is elided. The last column takes the room that is left (the header must not stretch it). Refits when
// the view's size changes and on fit(). Owned by the view. UI thread.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 64; // pixels

    explicit ColumnFit(QTableView* view);
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* _view;
    QWidget* _viewport; // the view's viewport, whose resizes refit the columns
    bool _fitting = false;
};
