/*
 * Applies the edit members shared by every device kind and leaves all other keys to the caller.
 */
#include "cli/choice_json.h"

#include "cli/transmitter_edit.h"
#include "core/main_state.h"
#include "core/text_controller.h"
#include "device/screen_connection.h"
#include "link/connection.h"

bool applyCommonEditMember(const QString& key, const QJsonValue& value, TextController& deviceName,
                           void (*applySettings)(const QJsonObject& settings)) {
    if (key == "kind") {
        // A kind that is not a string reads as empty text and so never matches.
        if (value.toString() != deviceTypeKey(screenConnection().currentDeviceType)) {
            throw CommandFailure("kind: the edit is for " + value.toString().toStdString());
        }
    } else if (key == "deviceName") {
        const QString name = jsonText(value, "deviceName", key);
        requireNameFits(name, mainModule::deviceNameBytes, "deviceName");
        deviceName.setText(name);
    } else if (key == "settings") {
        // A settings value that is not an object reaches applySettings as an empty object.
        applySettings(value.toObject());
    } else {
        return false;
    }
    return true;
}
