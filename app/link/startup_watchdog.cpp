/*
 * Arms one scheduler single shot that calls handleStartupTimeout on the connection, which it holds
 * by reference.
 */
#include "link/startup_watchdog.h"

#include "core/scheduler.h"
#include "link/connection.h"

void scheduleTimeout(Connection& connection, int milliseconds) {
    scheduler().singleShot(milliseconds, [&connection] { connection.handleStartupTimeout(); });
}
