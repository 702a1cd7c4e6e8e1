#pragma once

#include <QString>

// What the read or write a connection was running had done when the connection ended by
// itself (unplug, device error, time-out), for the alert that tells the user. UI thread.
namespace endedWork {

// The connection is ending: keeps what the running read, write or read back had done. Nothing
// is kept while none runs, and an earlier note stays.
void note();
// What was done, what was not and what to do next; empty when no read or write ran. Clears it.
QString take();
void forget();

} // namespace endedWork
