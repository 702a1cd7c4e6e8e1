/*
 * Builds the listed entry from the screen connection's current kind and serial number.
 */
#include "device/connected_device.h"

#include "device/screen_connection.h"
#include "link/connection.h"

ListedDevice connectedListedDevice() {
    return screensDevice(screenConnection().currentDeviceType, screenConnection().serialNumber);
}
