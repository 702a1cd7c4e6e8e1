#pragma once

#include "ui/tab_page.h"

class QLabel;

// Stands in for a page whose module has not registered its factory yet: the page frame with
// the tab's caption in the middle.
class PlaceholderPage : public TabPage {
    Q_OBJECT
public:
    PlaceholderPage(const char* captionKey, RedrawCallback redraw, QWidget* parent = nullptr);
    void refresh() override;

private:
    const char* _captionKey;
    QLabel* _caption;
};
