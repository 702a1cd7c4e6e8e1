#include "device/connected_device.h"

#include "link/communication.h"

ListedDevice connectedListedDevice() {
    return screensDevice(communication::currentDeviceType, communication::serialNumber);
}
