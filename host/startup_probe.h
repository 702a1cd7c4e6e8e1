#pragma once

class QWidget;

// With VEXO_STARTUP_REPORT set (not empty), the program prints how long it took from the start
// of main() to the window's first paint, "startup: first paint after N ms", on standard output
// and quits: what the bench measures. Otherwise nothing happens.
namespace startupProbe {

// Call first thing in main().
void markStart();
// Call once the window exists; it reports and quits at its first paint.
void watch(QWidget* window);

} // namespace startupProbe
