#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// Identity and contents a simulated device of an identification code starts with.
struct DeviceDefaults {
    QString serialNumber; // 11 characters; for pagers characters 2 and 3 give the transmitter count
    QString version;      // 8 characters
    QByteArray image;     // the programming image, of the kind's size
};

DeviceDefaults defaultsForCode(int code);

// The identification code of a demo kind: a number, or "receiver" (3), "receiver-next" (8),
// "receiver-next-2" (9), "repeater" (4), "repeater-next" (10), "pager" (5), "pager-next" (7).
// Throws std::invalid_argument for anything else.
int codeForKind(const QString& kind);

} // namespace sim
