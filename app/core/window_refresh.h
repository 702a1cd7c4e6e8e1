#pragma once

#include <functional>

// Asks the main window for one refresh of everything it shows (the redraw callback of the
// pages). The main window installs the handler; without one (tests, command line) a request
// does nothing. UI thread only.
namespace windowRefresh {

void request();
void setHandler(std::function<void()> handler);

} // namespace windowRefresh
