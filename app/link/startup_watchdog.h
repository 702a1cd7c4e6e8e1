#pragma once

// The start-up watchdog: fires once after start-up; if a response is still awaited then, the
// work loop gives up the port it is trying.
void scheduleTimeout(int milliseconds);
void handleTimeout();
