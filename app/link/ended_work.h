#pragma once

#include "link/operation_clock.h"

#include <QString>
#include <optional>

// What the read or write a connection was running had done when the connection ended by
// itself (unplug, device error, time-out), for the alert that tells the user. One per
// connection; UI thread.
class EndedWork {
public:
    // The connection is ending: keeps what the running operation had done (done of whole
    // blocks). Nothing is kept for a firmware update or when none runs.
    void note(OperationClock::Operation running, int done, int whole);
    // What was done, what was not and what to do next; empty when no read or write ran. Clears it.
    QString take();
    void forget() { _noted.reset(); }

private:
    struct Snapshot {
        OperationClock::Operation operation;
        int done;  // blocks read or written
        int whole; // blocks the operation has
    };
    std::optional<Snapshot> _noted;
};
