#pragma once

// The start-up watchdog: fires once after start-up; if the first connection attempt is then
// still waiting for its identification answer, the work loop gives up the port it is trying.
// It never touches a connection whose device has answered (a read, a write, keep-alive,
// learning or a firmware update).
void scheduleTimeout(int milliseconds);
void handleTimeout();
