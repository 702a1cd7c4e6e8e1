#pragma once

#include <QString>

namespace sim {

// Faults a simulated device can show. "Every Nth answer" counts every answer the device sends.
struct SimFaults {
    bool silent = false;           // never answers
    bool garbage = false;          // answers with noise of the same length instead of frames
    int dropEvery = 0;             // leaves out every Nth answer (0: none)
    int corruptEvery = 0;          // flips one byte inside every Nth answer, so its SUM no longer matches
    int duplicateEvery = 0;        // sends every Nth answer twice
    int duplicateDelayMs = 0;      // the second copy starts this long after the first was ready
    int unplugAfterBytes = -1;     // after sending this many bytes the device is gone (-1: never)
    bool neverAcknowledge = false; // stores written blocks but never confirms them
    bool otherChecksum = false;    // sums its frames without the STX and checks only the ETX of
                                   // what it receives (a device of another checksum convention)
    int alterBlock = -1;           // stores written block N with its first byte inverted, confirmed as usual
    int stallBlock = -1;           // never answers a read or write of block N, answers all else (-1: none)
    int loseWriteBlock = -1;       // the first write of block N never reaches the device (-1: none)
    int eventsAfterRead = 0;       // a pager logs this many events each time its whole image has been
                                   // read (while the program is connected, as a real one may)
    // What a pager does with an event when its logbook holds a thousand: logs no more (the count
    // still grows), drops its oldest entry and moves the others down, or writes over its oldest
    // position (the count goes on counting).
    enum class LogbookFull { stop, shift, wrap };
    LogbookFull whenFull = LogbookFull::stop;
    // The boot loader (blocks or lines counted from 1 as it accepts them):
    int firmwareNakBlock = 0;     // NAKs the first arrival of block N (binary; 0: none)
    int firmwareNakAlways = 0;    // NAKs every arrival of block N (binary; 0: none)
    int firmwareSilentAfter = -1; // answers nothing once N were accepted (-1: never)
    int firmwareCancelAfter = -1; // answers CAN to the next one once N were accepted (-1: never)
};

// "silent", "garbage", "othersum", "drop:N", "corrupt:N", "dup:N[:MS]", "unplug:N", "noack", "alter:N",
// "stall:N", "lose:N", "log:N", "logshift", "logwrap", "fw-nak:N", "fw-nakall:N", "fw-silent:N", "fw-can:N",
// comma-separated;
// "" or "none" for no fault. Throws std::invalid_argument naming the bad part.
SimFaults parseFaults(const QString& text);

} // namespace sim
