#pragma once

#include "kind/device_kind.h"

#include <QString>

// The device kinds that keep a list of transmitters (receivers and pagers) and what their lists
// hold; the report and the CSV files both follow it.
struct TransmitterListKind {
    DeviceType types[2];
    // Zone and the three alarm lines beside name, wireless ID and type.
    bool receiverColumns;
    // How many of the screens' records are the device's own transmitters.
    int (*screensTransmitters)();
    // The device name as the kind's settings page shows it.
    QString (*screensDeviceName)();
};

// The entry for a kind, or nullptr for a kind without a transmitter list (repeaters).
const TransmitterListKind* transmitterListKindFor(DeviceType type);
// The entry for a kind; AppError naming the kind when it has no transmitter list.
const TransmitterListKind& requireTransmitterList(DeviceType type);

// A device whose transmitter list is printed or exported, by its facts: the device on the
// screens, or one known only from a backup of its image.
struct ListedDevice {
    DeviceType type = DeviceType::NONE;
    QString serialNumber;
    int transmitterCount = 0; // its own transmitters: the first records of its list
    QString name;             // the device name it holds
};

// The device the screens show, of the kind and serial number given (those of the connection):
// its count and name as the screens hold them. A kind without a list gets count 0.
ListedDevice screensDevice(DeviceType type, const QString& serialNumber);
