#pragma once

#include "ui/tab_page.h"

#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class TransmitterBox;

// The transmitters tab of receivers and pagers: the boxes of the rows of the current page,
// as many as the window has room for, and the bar with Save, Clear all and the page arrows.
// It shows the rows as they are (text typed into a box stays until it is saved or the rows
// are refilled after a device image was read). UI thread only.
class TransmittersReceiverTab : public TabPage {
    Q_OBJECT
public:
    static constexpr qint64 resizeDelayMs = 300;

    explicit TransmittersReceiverTab(RedrawCallback redraw, QWidget* parent = nullptr);

    // The page build: page size for the window, rows filled after a read, the page's boxes.
    void refresh() override;

    // The buttons of the bar.
    void save();
    void clearAll();
    void showNextPage();
    void showPreviousPage();

    // The boxes shown, first row first.
    const std::vector<TransmitterBox*>& boxes() const { return _boxes; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        int first = -1;
        int end = -1;
        int perLine = 0;
        bool narrow = false;
        const void* kind = nullptr;
        bool operator==(const Layout& other) const {
            return first == other.first && end == other.end && perLine == other.perLine &&
                   narrow == other.narrow && kind == other.kind;
        }
    };

    void computePageSize();
    void layOutTable();
    void afterResize();

    QScrollArea* _table;
    QWidget* _grid;
    QPushButton* _save;
    QPushButton* _clear;
    QPushButton* _previous;
    QPushButton* _next;
    QLabel* _position;
    std::vector<TransmitterBox*> _boxes;
    Layout _shown;
};

// Registers the page for the transmitters tab and the key handler of the hidden edit mode.
void registerTransmittersPage();
