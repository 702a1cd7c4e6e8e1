/*
 * Moves the repeater's device name and three one-byte settings between the image and the repeater
 * settings tab. Decoding reads them from their fixed offsets into the tab's globals. Encoding
 * collects the same four fields into one region at offset 0 for imageEdit::writeScreenValues.
 */
#include "image/repeater_codec.h"

#include "core/console.h"
#include "image/repeater_layout.h"
#include "model/repeater_settings.h"

using namespace repeaterLayout;
using namespace settingsTabRepeater;

void decodeRepeaterImage(const QByteArray& image, const DeviceFacts& /*device*/) {
    const FieldValues values = readFields(image, 0, fields());
    const QString name = values[deviceName].text;
    // Any nonzero stored burst reads as x1; the encoder writes back 0 or 1.
    _supervisionBurst = values[supervisionBurst].number == 0 ? SupervisionBurst::off : SupervisionBurst::x1;
    // Values of 4 and above have no interval of their own, so the shown one stays.
    if (values[messageInterval].number < messageIntervalCount) {
        _messageIntervalTime = static_cast<MessageIntervalTime>(values[messageInterval].number);
    }
    // 0 means on, the same mapping that repeaterScreenValues writes.
    _batteryNotification =
        values[batteryNotification].number == 0 ? BatteryNotification::on : BatteryNotification::off;
    setDeviceName(name);
    console::printLine("Device name: " + name);
}

ScreenValues repeaterScreenValues() {
    FieldValues values(fieldCount);
    values[deviceName].text = getDeviceName();
    values[supervisionBurst].number = _supervisionBurst == SupervisionBurst::off ? 0 : 1;
    values[messageInterval].number = static_cast<quint32>(getMessageInterval());
    values[batteryNotification].number = _batteryNotification == BatteryNotification::on ? 0 : 1;
    return {{0, &fields(), std::move(values)}};
}

QByteArray encodeRepeaterImage(QByteArray image) {
    imageEdit::writeScreenValues(image, repeaterScreenValues());
    return image;
}
