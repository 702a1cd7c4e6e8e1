#pragma once

#include "link/device_types.h"

#include <QString>

// The device kinds that keep a list of transmitters (receivers and pagers) and what their lists
// hold; the report and the CSV files both follow it.
struct TransmitterListKind {
    DeviceType types[2];
    // Zone and the three alarm lines beside name, wireless ID and type.
    bool receiverColumns;
    // How many of the records are the device's own transmitters.
    int (*transmitters)();
    // The device name as the kind's settings page shows it.
    QString (*deviceName)();
};

// The entry for a kind, or nullptr for a kind without a transmitter list (repeaters).
const TransmitterListKind* transmitterListKindFor(DeviceType type);
