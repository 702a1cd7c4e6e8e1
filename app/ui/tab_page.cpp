/*
 * Keeps the window's redraw callback and calls it only when it is set.
 */
#include "ui/tab_page.h"

TabPage::TabPage(RedrawCallback redraw, QWidget* parent) : QWidget(parent), _redraw(std::move(redraw)) {}

void TabPage::requestRedraw() const {
    if (_redraw) {
        _redraw();
    }
}
