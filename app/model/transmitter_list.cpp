/*
 * Looks up, by device kind, how that kind's transmitter list is laid out, in a fixed table of two
 * entries, one for receivers and one for pagers, each covering two device types. Each entry says
 * whether receiver columns apply and holds functions that read the screens' transmitter count and
 * device name. screensDevice fills a ListedDevice from those functions. An unlisted kind gives
 * nullptr from transmitterListKindFor and AppError from requireTransmitterList.
 */
#include "model/transmitter_list.h"

#include "core/app_error.h"
#include "model/pager_settings.h"
#include "model/receiver_settings.h"
#include "model/transmitter.h"

#include <array>

namespace {

int receiverTransmitters() {
    return 16;
}

// The pager's own transmitters, from its serial number; records beyond them hold another
// device's transmitters.
int pagerTransmitters() {
    return transmittersTab::transmitterCount;
}

// Only the receiver entry turns on the zone and alarm-line columns.
const std::array<TransmitterListKind, 2> listKinds{{
    {{DeviceType::RECEIVER, DeviceType::RECEIVER_NEXT_GEN},
     true,
     receiverTransmitters,
     settingsTab::getDeviceName},
    {{DeviceType::PAGER, DeviceType::PAGER_NEXT_GEN},
     false,
     pagerTransmitters,
     settingsTabPager::getDeviceName},
}};

} // namespace

const TransmitterListKind* transmitterListKindFor(DeviceType type) {
    return findForDeviceType(listKinds, type);
}

const TransmitterListKind& requireTransmitterList(DeviceType type) {
    const TransmitterListKind* kind = transmitterListKindFor(type);
    if (kind == nullptr) {
        throw AppError(QString("A %1 has no transmitter list").arg(deviceTypeKey(type)));
    }
    return *kind;
}

ListedDevice screensDevice(DeviceType type, const QString& serialNumber) {
    // A kind without an entry keeps count 0 and an empty name.
    ListedDevice device{type, serialNumber, 0, QString()};
    if (const TransmitterListKind* kind = transmitterListKindFor(type)) {
        device.transmitterCount = kind->screensTransmitters();
        device.name = kind->screensDeviceName();
    }
    return device;
}
