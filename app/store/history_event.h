#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One pager event as the history keeps it. Events read from a pager carry their eight stored
// bytes and their position in the logbook at that read; events taken over from a log file
// written by an earlier version of the program carry the line's text instead (raw empty,
// position -1) and whatever could be read back from it.
struct HistoryEvent {
    qint64 id = 0;        // the row; 0 before it is stored
    QString serial;       // the pager's serial number, trimmed
    QByteArray identity;  // what makes the event unique for its pager (logbook::entryIdentity, or the line)
    QByteArray raw;       // the eight stored bytes; empty for a line from a log file
    int position = -1;    // in the logbook at the read
    QString occurred;     // "YYYY-MM-DDTHH:MM:SS" as the pager stored it (20yy); empty when unknown
    int transmitter = -1; // 0-based number in the pager's table; -1 for the pager's own events or unknown
    QString name;         // the transmitter's name at that read
    int code = -1;        // event code (bits 0..5 of the flags); -1 unknown
    std::optional<bool> alarm; // alarm (true) or restore (false); unknown for some log-file lines
    bool lowBattery = false;
    QString firstRead; // "YYYY-MM-DDTHH:MM:SS", local time of the read that stored it
    QString text;      // the log-file line (lines from a log file only)

    // An event of one of the pager's transmitters (not the pager's own battery, power or
    // supervision events).
    bool fromTransmitter() const { return transmitter >= 0; }
};

// The pager's own event codes (battery, power, supervision); every other code names a transmitter event.
inline bool isPagerEventCode(int code) {
    return code >= 9 && code <= 13;
}
