#pragma once

#include "kind/device_kind.h"
#include "ui/tab_page.h"

#include <QString>
#include <vector>

// The pages the main window can show. Each device kind shows some of them, in a fixed order.
enum class PageKind {
    Home,
    Transmitters,
    ReceiverSettings,
    PagerSettings,
    RepeaterSettings,
    Logbook,
    Print,
    Update
};

struct TabEntry {
    PageKind page;
    const char* labelKey; // language key of the tab's caption
};

// The tabs of a device kind, in order (1, 5, 6 or 3 tabs).
const std::vector<TabEntry>& tabsFor(DeviceType type);

// Builds the page of a kind. Each page's module registers its factory once (before the window
// first shows that page); kinds without a factory get a placeholder page. UI thread only.
using PageFactory = std::function<TabPage*(const TabPage::RedrawCallback& redraw)>;
void registerPageFactory(PageKind kind, PageFactory factory);
TabPage* createPage(PageKind kind, const TabPage::RedrawCallback& redraw);
