#pragma once

class Connection;

// The start-up watchdog: fires once after start-up; if the connection's first attempt is then
// still waiting for its identification answer, the work loop gives up the port it is trying
// (Connection::handleStartupTimeout). The connection must outlive the timer.
void scheduleTimeout(Connection& connection, int milliseconds);
