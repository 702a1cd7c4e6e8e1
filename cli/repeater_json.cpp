/*
 * Shows the repeater's three choice settings and its device name as JSON, and applies edits to
 * them. Every edit key must be a common member, and every settings key must be one of the three
 * choices. Encoding builds the image from the given base with no other step.
 */
#include "cli/repeater_json.h"

#include "cli/choice_json.h"
#include "device/screen_connection.h"
#include "image/repeater_codec.h"
#include "link/connection.h"
#include "model/repeater_settings.h"

using namespace settingsTabRepeater;

namespace {

// repeaterToJson and applySettings both use exactly these three objects.
const ChoiceSetting<MessageIntervalTime, 4> intervalSetting{
    "messageInterval", &_messageIntervalTime, {"sec5", "sec10", "sec15", "sec20"}};
const ChoiceSetting<SupervisionBurst, 2> burstSetting{"supervisionBurst", &_supervisionBurst, {"off", "x1"}};
const ChoiceSetting<BatteryNotification, 2> batterySetting{
    "batteryNotification", &_batteryNotification, {"on", "off"}};

void applySettings(const QJsonObject& edit) {
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        // The && chain stops at the first choice that takes the key. A key that none takes throws,
        // leaving earlier keys already applied.
        if (!applyChoice(intervalSetting, it.key(), it.value()) &&
            !applyChoice(burstSetting, it.key(), it.value()) &&
            !applyChoice(batterySetting, it.key(), it.value())) {
            throw CommandFailure("settings: unknown key " + it.key().toStdString());
        }
    }
}

} // namespace

QString repeaterToJson() {
    OrderedJsonObject settings;
    settings.add(intervalSetting.key, choiceName(intervalSetting))
        .add(burstSetting.key, choiceName(burstSetting))
        .add(batterySetting.key, choiceName(batterySetting));
    return OrderedJsonObject()
        .add("kind", deviceTypeKey(screenConnection().currentDeviceType))
        .add("deviceName", getDeviceName())
        .addJson("settings", settings.text())
        .text();
}

void applyRepeaterEdit(const QJsonObject& edit) {
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        // Any key that applyCommonEditMember does not take is refused, since the repeater has no
        // other members.
        if (!applyCommonEditMember(it.key(), it.value(), devNameController(), applySettings)) {
            throw CommandFailure("unknown key " + it.key().toStdString());
        }
    }
}

QByteArray encodeRepeaterEdit(const QByteArray& base) {
    return encodeRepeaterImage(base);
}
