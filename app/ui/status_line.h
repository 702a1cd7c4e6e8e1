#pragma once

#include <QString>

// The main window's status line: short confirmations that need no answer ("Saved to ...").
// UI thread.
namespace statusLine {

// Shows the text for a while (20 s) in the status line of the window dialogs open on; without
// such a window nothing is shown.
void show(const QString& text);

// The text the status line shows now; empty when there is none.
QString shown();

} // namespace statusLine
