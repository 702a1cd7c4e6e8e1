#pragma once

#include <QString>

// The time-out of a whole read, write or firmware update. It runs from the start of the
// operation and starts again only when the device answers a part it had not answered before
// (a new block or line); keep-alives, repeated requests, repeated answers and a new
// identification after a lost port do not count. Past the limit the work loop ends with a text
// naming the part that did not arrive. One per connection; UI thread.
class OperationClock {
public:
    enum class Operation { none, read, write, readBack, firmwareBlocks, firmwareLines };

    static constexpr qint64 defaultLimitMs = 30000;
    void setLimitMs(qint64 limitMs) { _limitMs = limitMs; }
    qint64 limitMs() const { return _limitMs; }

    // Starts an operation; part 0 is awaited first.
    void begin(Operation operation);
    // The device answered parts up to `awaited` (exclusive): a part past every earlier one
    // restarts the clock.
    void answered(int awaited);
    void end() { _running = Operation::none; }
    Operation running() const { return _running; }

    // Empty while the limit has not passed (or nothing runs); else what the user is told.
    QString overdueText() const;

private:
    QString seconds() const;

    qint64 _limitMs = defaultLimitMs;
    Operation _running = Operation::none;
    qint64 _sinceMs = 0;
    int _awaited = 0;
};
