/*
 * Holds the repeater page's state and device name; the device name is trimmed when set.
 */
#include "model/repeater_settings.h"

namespace settingsTabRepeater {

MessageIntervalTime _messageIntervalTime = MessageIntervalTime::sec5;
SupervisionBurst _supervisionBurst = SupervisionBurst::off;
BatteryNotification _batteryNotification = BatteryNotification::on;

TextController& devNameController() {
    static TextController controller;
    return controller;
}

void setDeviceName(const QString& name) {
    devNameController().setText(name.trimmed());
}

QString getDeviceName() {
    return devNameController().text();
}

int getMessageInterval() {
    // Returns the enumerator's underlying integer, so the enum's declared values are what callers
    // receive.
    return static_cast<int>(_messageIntervalTime);
}

} // namespace settingsTabRepeater
