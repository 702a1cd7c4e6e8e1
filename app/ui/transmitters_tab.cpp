/*
 * Builds the transmitters tab as a scroll area holding a grid of TransmitterBox widgets, above a
 * bar with Save, Clear all, the page position and the page arrows. The paging values it reads
 * (pageStart, transmittersEnd, pageSize, transmitterCount) live outside the class. refresh, the
 * arrows and resizes first hand the window's size to getTransmittersLength, then let layOutTable
 * turn those values into boxes. layOutTable remembers the last layout in _shown and rebuilds the
 * grid only when something in it changed. A resize is handled after a delay and goes back to the
 * first page.
 */
#include "ui/transmitters_tab.h"

#include "core/console.h"
#include "core/scheduler.h"
#include "core/window_refresh.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/row_editing.h"
#include "model/tab_row.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"
#include "ui/alert_dialog.h"
#include "ui/change_list_dialog.h"
#include "ui/edit_mode_keys.h"
#include "ui/editor_fields.h"
#include "ui/editor_kinds.h"
#include "ui/page_header.h"
#include "ui/save_dialog.h"
#include "ui/tab_table.h"
#include "ui/transmitter_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int narrowestWidth = 400; // up to this window width a box stacks its elements

QPushButton* barButton(const char* name) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TransmittersReceiverTab::TransmittersReceiverTab(RedrawCallback redraw, QWidget* parent)
    : TabPage(std::move(redraw), parent), _table(new QScrollArea), _grid(new QWidget),
      _save(barButton("saveButton")), _clear(barButton("clearAllButton")),
      _previous(barButton("previousPageButton")), _next(barButton("nextPageButton")), _position(new QLabel) {
    setObjectName(QStringLiteral("transmittersPage"));
    _table->setObjectName(QStringLiteral("transmitterTable"));
    _table->setWidgetResizable(true);
    _table->setFrameShape(QFrame::NoFrame);
    // Columns are chosen from the window width in layOutTable, so only vertical scrolling is left.
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->setWidget(_grid);
    _grid->setObjectName(QStringLiteral("transmitterGrid"));
    _grid->setStyleSheet(QStringLiteral("#transmitterGrid { background: #f2f2f2; }"));
    // A first grid layout so the widget has one from the start; layOutTable deletes it and
    // installs its own on each rebuild.
    new QGridLayout(_grid);

    _previous->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    _next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    _position->setObjectName(QStringLiteral("pagePosition"));
    connect(_save, &QPushButton::clicked, this, &TransmittersReceiverTab::save);
    connect(_clear, &QPushButton::clicked, this, &TransmittersReceiverTab::clearAll);
    connect(_previous, &QPushButton::clicked, this, &TransmittersReceiverTab::showPreviousPage);
    connect(_next, &QPushButton::clicked, this, &TransmittersReceiverTab::showNextPage);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    bar->addWidget(_save);
    bar->addWidget(_clear);
    bar->addStretch(1);
    bar->addWidget(_position);
    bar->addWidget(_previous);
    bar->addWidget(_next);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_table, 1);
    layout->addLayout(bar);
    placeInPageFrame(this, content);
    refresh();
}

void TransmittersReceiverTab::computePageSize() {
    const QWidget* shell = window();
    // The top-level window's size, not the tab's, is what decides the page; callers run this
    // before they read the paging values.
    transmittersTab::getTransmittersLength(shell->width(), shell->height());
}

void TransmittersReceiverTab::refresh() {
    using namespace transmittersTab;
    ensureRowsFilled();
    // The texts are set before the early return, so the bar is labelled even before the tab is
    // placed.
    _save->setText(languageText("btnSave"));
    _clear->setText(languageText("frm_clearall"));
    if (window() == this) {
        return; // not placed in the window yet: its first size change lays it out
    }
    computePageSize();
    // On the first page the end follows the page size of the current window, so a larger or
    // smaller window changes how many rows the first page holds.
    if (pageStart == 0) {
        transmittersEnd = pageSize;
    }
    layOutTable();
}

void TransmittersReceiverTab::layOutTable() {
    using namespace transmittersTab;
    limitPageEnd();
    const EditorKind* kind = editorKindFor(screenConnection().currentDeviceType);
    const int width = window()->width();
    const Layout wanted{pageStart, transmittersEnd, boxesPerLine(width), width <= narrowestWidth, kind};
    // For example pageStart 20, transmittersEnd 40 and 57 rows read "21–40 / 57"; an empty page
    // shows no position.
    _position->setText(
        transmittersEnd > pageStart
            ? QStringLiteral("%1\u2013%2 / %3").arg(pageStart + 1).arg(transmittersEnd).arg(transmitterCount)
            : QString());
    // Same rows, columns, width class and editor kind: the existing boxes are kept and only
    // refreshed, nothing is rebuilt.
    if (wanted == _shown) {
        for (TransmitterBox* box : _boxes) {
            box->refresh();
        }
        return;
    }
    _shown = wanted;
    // Old boxes vanish at once through hide, while their deletion waits for the event loop.
    for (TransmitterBox* box : _boxes) {
        box->hide();
        box->deleteLater();
    }
    _boxes.clear();
    // A widget holds one layout only, so the old grid is deleted before the new one is installed
    // on _grid.
    delete _grid->layout();
    auto* grid = new QGridLayout(_grid);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(10);
    // With no editor kind for the connected device type the grid stays empty; _shown is already
    // updated, so the same state does not rebuild again.
    if (kind == nullptr) {
        return;
    }
    for (int column = 0; column < wanted.perLine; ++column) {
        grid->setColumnStretch(column, 1);
    }
    for (int index = pageStart; index < transmittersEnd; ++index) {
        auto* box = new TransmitterBox(tabRow(index), *kind, wanted.narrow);
        const int position = index - pageStart;
        grid->addWidget(box, position / wanted.perLine, position % wanted.perLine, Qt::AlignTop);
        _boxes.push_back(box);
    }
    // An empty stretching line below the last box keeps the boxes at the top when they do not fill
    // the view.
    grid->setRowStretch(grid->rowCount(), 1);
}

void TransmittersReceiverTab::save() {
    saveWithProgress(window(), [] {
        console::printLine("Save Transmitters");
        return saveProgrammingFromScreens();
    });
}

void TransmittersReceiverTab::clearAll() {
    // The page may be rebuilt while the question is open: the refresh goes to the window.
    const QString clear = languageText("frm_clearall");
    showChangeListDialog(window(), clear, languageText("txtClearAllQuestion"), {}, clear, [] {
        clearAllRows();
        windowRefresh::request();
    });
}

void TransmittersReceiverTab::showNextPage() {
    // The page size is recomputed first, so the step uses the window's current size.
    computePageSize();
    transmittersTab::nextPage();
    layOutTable();
}

void TransmittersReceiverTab::showPreviousPage() {
    computePageSize();
    transmittersTab::previousPage();
    layOutTable();
}

void TransmittersReceiverTab::resizeEvent(QResizeEvent* event) {
    TabPage::resizeEvent(event);
    // The tab may be deleted before the delayed call runs; the QPointer then reads null and the
    // call does nothing.
    QPointer<TransmittersReceiverTab> self(this);
    scheduler().singleShot(resizeDelayMs, [self] {
        if (self) {
            self->afterResize();
        }
    });
}

void TransmittersReceiverTab::afterResize() {
    if (window() == this) {
        return;
    }
    computePageSize();
    // A resize always returns to the first page before the grid is rebuilt and a redraw is asked
    // for.
    transmittersTab::firstPage();
    layOutTable();
    requestRedraw();
    console::printLine("resized!");
}

void registerTransmittersPage() {
    registerPageFactory(PageKind::Transmitters, [](const TabPage::RedrawCallback& redraw) {
        return new TransmittersReceiverTab(redraw);
    });
    installKeyHandler();
}
