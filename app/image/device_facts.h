#pragma once

#include <QString>

// What a decoder needs to know of the device besides its image (from its identification).
struct DeviceFacts {
    int deviceCode = 0;   // raw identification code
    QString serialNumber; // as the device sent it
};
