#include "simulated_device.h"

#include "device/device_image.h"
#include "device/programming.h"
#include "link/communication.h"
#include "link/identification.h"
#include "sim/default_images.h"

void readSimulatedDevice(int code) {
    const sim::DeviceDefaults defaults = sim::defaultsForCode(code);
    const DeviceIdentity identity = identityForCode(code);
    communication::currentDeviceType = identity.type;
    communication::deviceCode = code;
    communication::devicePicture = QString::fromLatin1(identity.picture);
    communication::serialNumber = defaults.serialNumber;
    communication::programDataSize = identity.imageSize;
    communication::programData = defaults.image;
    displayProgramming(defaults.image);
    deviceImage::remember(defaults.image);
}
