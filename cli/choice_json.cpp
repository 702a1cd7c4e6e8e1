#include "cli/choice_json.h"

#include "core/text_controller.h"
#include "link/communication.h"

bool applyCommonEditMember(const QString& key, const QJsonValue& value, TextController& deviceName,
                           void (*applySettings)(const QJsonObject& settings)) {
    if (key == "kind") {
        if (value.toString() != deviceTypeKey(communication::currentDeviceType)) {
            throw CommandFailure("kind: the edit is for " + value.toString().toStdString());
        }
    } else if (key == "deviceName") {
        deviceName.setText(jsonText(value, "deviceName", key));
    } else if (key == "settings") {
        applySettings(value.toObject());
    } else {
        return false;
    }
    return true;
}
