/*
 * Puts the program into the state a full read of a simulated device would leave: its identity and
 * default image go into the shared connection state, the image is displayed, and it is remembered
 * as the base that change lists compare with.
 */
#include "simulated_device.h"

#include "device/device_image.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/identification.h"
#include "sim/default_images.h"

void readSimulatedDevice(int code) {
    const sim::DeviceDefaults defaults = sim::defaultsForCode(code);
    const DeviceIdentity identity = identityForCode(code);
    screenConnection().currentDeviceType = identity.type;
    screenConnection().deviceCode = code;
    screenConnection().devicePicture = QString::fromLatin1(identity.picture);
    screenConnection().serialNumber = defaults.serialNumber;
    screenConnection().programDataSize = identity.imageSize;
    screenConnection().programData = defaults.image;
    displayProgramming(defaults.image);
    deviceImage::remember(defaults.image);
}
