/*
 * Maps each device family to its fixed tab list and builds pages through a registry of factories
 * keyed by page kind. A kind without a registered factory, or with an empty one, gets a
 * placeholder page captioned by the label key found for that kind.
 */
#include "ui/tab_table.h"

#include "ui/home_tab.h"
#include "ui/placeholder_page.h"

#include <map>

namespace {

// Used for a type whose family is none: only Home.
const std::vector<TabEntry> homeOnly{{PageKind::Home, "frm_home"}};

const std::vector<TabEntry> receiverTabs{{PageKind::Home, "frm_home"},
                                         {PageKind::Transmitters, "frm_senders"},
                                         {PageKind::ReceiverSettings, "frm_settings1"},
                                         {PageKind::Print, "frm_print1"},
                                         {PageKind::Update, "frm_update"}};

const std::vector<TabEntry> pagerTabs{{PageKind::Home, "frm_home"},
                                      {PageKind::Transmitters, "frm_senders"},
                                      {PageKind::PagerSettings, "frm_settings1"},
                                      {PageKind::Logbook, "frm_log"},
                                      {PageKind::Print, "frm_print1"},
                                      {PageKind::Update, "frm_update"}};

const std::vector<TabEntry> repeaterTabs{{PageKind::Home, "frm_home"},
                                         {PageKind::RepeaterSettings, "frm_settings1"},
                                         {PageKind::Update, "frm_update"}};

// A function-local static, so the registry exists before any registerPageFactory call whatever the
// order of static initialisation; Home is registered from the start.
std::map<PageKind, PageFactory>& factories() {
    static std::map<PageKind, PageFactory> registered{
        {PageKind::Home, [](const TabPage::RedrawCallback& redraw) { return new HomePage(redraw); }},
    };
    return registered;
}

// Searches the pager, receiver and repeater lists in that order and returns the first matching
// label key; a kind in none of them gets frm_home.
const char* captionKey(PageKind kind) {
    for (const auto* tabs : {&pagerTabs, &receiverTabs, &repeaterTabs}) {
        for (const TabEntry& tab : *tabs) {
            if (tab.page == kind) {
                return tab.labelKey;
            }
        }
    }
    return "frm_home";
}

} // namespace

const std::vector<TabEntry>& tabsFor(DeviceType type) {
    switch (familyOf(type)) {
    case DeviceFamily::receiver:
        return receiverTabs;
    case DeviceFamily::pager:
        return pagerTabs;
    case DeviceFamily::repeater:
        return repeaterTabs;
    case DeviceFamily::none:
        break;
    }
    return homeOnly;
}

void registerPageFactory(PageKind kind, PageFactory factory) {
    // A later registration for the same kind replaces the earlier one.
    factories()[kind] = std::move(factory);
}

TabPage* createPage(PageKind kind, const TabPage::RedrawCallback& redraw) {
    const auto found = factories().find(kind);
    // An empty std::function counts as unregistered, so registering {} brings the placeholder
    // back.
    if (found != factories().end() && found->second) {
        return found->second(redraw);
    }
    return new PlaceholderPage(captionKey(kind), redraw);
}
