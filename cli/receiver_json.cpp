/*
 * Converts the receiver's settings and all of its transmitter slots to one JSON object and applies
 * JSON edits back to the shared state. The numberMembers table drives both directions for a
 * transmitter's numeric members: transmitterJson writes each value, plus a text for members with a
 * choice map. applyTransmitter accepts those same keys, ignores the texts and checks only values
 * that changed. Settings use three ChoiceSetting objects and a table of numeric settings written
 * as text into their controllers. encodeReceiverEdit runs dataToScreen, then encodes from the
 * given base.
 */
#include "cli/receiver_json.h"

#include "cli/choice_json.h"
#include "cli/cli_command.h"
#include "cli/json_text.h"
#include "cli/transmitter_edit.h"
#include "core/main_state.h"
#include "device/screen_connection.h"
#include "image/receiver_codec.h"
#include "image/receiver_layout.h"
#include "link/connection.h"
#include "model/choice_maps.h"
#include "model/input_messages.h"
#include "model/receiver_settings.h"
#include "model/transmitter.h"
#include "model/transmitter_table.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

using namespace settingsTab;

namespace {

// The values a member may take: the numbers of a choice map (plus an offset: a relay is its
// choice's number plus one), or a range when there is no map.
struct NumberMember {
    const char* key;
    int Transmitter::*member;
    const TextToNumberMap* choices;
    // Subtracted from a stored value to find its entry in the map: a relay1 value of 2 is shown
    // with entry 1 of relayValItems.
    int choiceOffset;
    // Consulted only when choices is null; when a map is present, the map decides instead.
    NumberRange range;
};

using namespace transmittersTab;

constexpr NumberRange byteValues{0, 255};

// Lists seventeen members in the order transmitterJson writes them. A key here is both shown and
// editable, and a member with a map also gains a read-only text key.
const std::array<NumberMember, 17> numberMembers{{
    {"type", &Transmitter::type, &typeValItems, 0, {}},
    {"zone", &Transmitter::zone, &zoneValItems, 0, {}},
    {"lowBattery", &Transmitter::lowBattery, nullptr, 0, {0, 1}},
    {"relay1", &Transmitter::relay1, &relayValItems, 1, {}},
    {"relay2", &Transmitter::relay2, &relayValItems, 1, {}},
    {"relay3", &Transmitter::relay3, &relayValItems, 1, {}},
    {"alarmType1", &Transmitter::alarmType1, &alarmTypeValItems, 0, {}},
    {"alarmType2", &Transmitter::alarmType2, &alarmTypeValItems, 0, {}},
    {"alarmType3", &Transmitter::alarmType3, &alarmTypeValItems, 0, {}},
    {"notification1", &Transmitter::notification1, &notificationValItems, 0, {}},
    {"notification2", &Transmitter::notification2, &notificationValItems, 0, {}},
    {"notification3", &Transmitter::notification3, &notificationValItems, 0, {}},
    {"alarmTime1", &Transmitter::alarmTime1, nullptr, 0, byteValues},
    {"alarmTime2", &Transmitter::alarmTime2, nullptr, 0, byteValues},
    {"alarmTime3", &Transmitter::alarmTime3, nullptr, 0, byteValues},
    {"extraLines", &Transmitter::extraLines, nullptr, 0, {0, 2}},
    {"rssi", &Transmitter::rssi, nullptr, 0, byteValues},
}};

// A new value for a member must be one the image can hold; a value decoded from the image
// (the record's own) is written back as it was.
void requireStorable(const NumberMember& entry, const QString& owner, int value) {
    // With no map, range.contains decides, and the message names the range's lowest and highest
    // values. With a map, requireChoice decides, using the member's offset.
    if (entry.choices == nullptr) {
        if (!entry.range.contains(value)) {
            throw CommandFailure(QString("%1: %2 %3 is outside the range %4 to %5")
                                     .arg(owner, entry.key)
                                     .arg(value)
                                     .arg(entry.range.lowest)
                                     .arg(entry.range.highest)
                                     .toStdString());
        }
        return;
    }
    requireChoice(*entry.choices, entry.choiceOffset, owner, entry.key, value);
}

struct NumberSetting {
    const char* key;
    // Returns the controller whose text holds the setting; applySettings writes the new number
    // into it as decimal text.
    TextController& (*field)();
    int (*get)();
};

// receiverToJson names these four keys itself, so a key renamed here must be renamed there too.
const std::array<NumberSetting, 4> numberSettings{{
    {"pushTime", onOffButtonController, getOnOffButtonPushTime},
    {"buzzerVolume", volumeController, getBuzzerVolume},
    {"manDownDelay", manDownDelayController, getManDownDelay},
    {"walkInDelay", walkInDelayController, getWalkInDelay},
}};

const ChoiceSetting<OnOffButton, 3> onOffSetting{
    "onOffButton", &_onOffButton, {"onOff", "cantTurnOff", "pushTime"}};
const ChoiceSetting<GreenLedButton, 2> greenSetting{"greenLed", &_greenLedOnOffButton, {"ledOn", "ledOff"}};
const ChoiceSetting<RedLedButton, 2> redSetting{"redLed", &_redLedButton, {"ledOnBuzzer", "ledOnConfirm"}};

// The key of a choice's text beside its number: "typeText" beside "type". Read-only: an edit may
// carry it back unchanged and it is ignored.
QString textKey(const NumberMember& entry) {
    return QString::fromLatin1(entry.key) + "Text";
}

// Mapped members get a second key holding the choice's text, looked up at value minus offset.
// Members with no map, such as rssi, get only the number.
QString transmitterJson(int index, const Transmitter& record) {
    OrderedJsonObject object;
    object.add("index", index).add("name", withoutPadding(record.name)).add("wiId", record.wiId);
    for (const NumberMember& entry : numberMembers) {
        const int value = record.*entry.member;
        object.add(entry.key, value);
        if (entry.choices != nullptr) {
            object.add(textKey(entry), getListSelectedValue(*entry.choices, value - entry.choiceOffset));
        }
    }
    return object.text();
}

// Choice keys are tried first. Otherwise the key must name one of the numeric settings, and its
// JSON integer is written into the controller as text, with no range check in this function.
void applySettings(const QJsonObject& edit) {
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        if (applyChoice(onOffSetting, it.key(), it.value()) ||
            applyChoice(greenSetting, it.key(), it.value()) ||
            applyChoice(redSetting, it.key(), it.value())) {
            continue;
        }
        bool known = false;
        for (const NumberSetting& setting : numberSettings) {
            if (it.key() == setting.key) {
                setting.field().setText(QString::number(jsonInteger(it.value(), "settings", it.key())));
                known = true;
            }
        }
        if (!known) {
            throw CommandFailure("settings: unknown key " + it.key().toStdString());
        }
    }
}

void applyTransmitter(const QJsonObject& edit) {
    // The count passed is receiverLayout::slotCount, the same count that receiverToJson lists.
    const EditedTransmitter edited = editedTransmitter(edit, receiverLayout::slotCount);
    const QString& owner = edited.owner;
    Transmitter& record = edited.record;
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        const QString key = it.key();
        if (key == "index" || applyTextMember(edited, key, it.value())) {
            continue;
        }
        // Text keys are skipped before the number lookup; otherwise "typeText" would fail as
        // unknown. Only mapped members have one, so "rssiText" is refused.
        const auto described =
            std::find_if(numberMembers.begin(), numberMembers.end(), [&key](const NumberMember& entry) {
                return entry.choices != nullptr && key == textKey(entry);
            });
        if (described != numberMembers.end()) {
            continue;
        }
        const auto member = std::find_if(numberMembers.begin(), numberMembers.end(),
                                         [&key](const NumberMember& entry) { return key == entry.key; });
        if (member == numberMembers.end()) {
            throw CommandFailure((owner + ": unknown key " + key).toStdString());
        }
        const int value = jsonInteger(it.value(), owner, key);
        // An unchanged value skips requireStorable, so a decoded value outside the map or range
        // can be echoed back.
        if (value != record.*(member->member)) {
            requireStorable(*member, owner, value);
        }
        record.*(member->member) = value;
    }
}

} // namespace

// Lists every one of the slotCount slots. The device name is read from the main module's
// controller with its padding removed.
QString receiverToJson() {
    OrderedJsonObject settings;
    settings.add(onOffSetting.key, choiceName(onOffSetting));
    settings.add("pushTime", getOnOffButtonPushTime()).add("buzzerVolume", getBuzzerVolume());
    settings.add(greenSetting.key, choiceName(greenSetting)).add(redSetting.key, choiceName(redSetting));
    settings.add("manDownDelay", getManDownDelay()).add("walkInDelay", getWalkInDelay());
    QStringList transmitters;
    for (int n = 0; n < receiverLayout::slotCount; ++n) {
        transmitters << transmitterJson(n, transmittersTab::currentTransmitters()[static_cast<size_t>(n)]);
    }
    return OrderedJsonObject()
        .add("kind", deviceTypeKey(screenConnection().currentDeviceType))
        .add("deviceName", withoutPadding(mainModule::deviceNameController.text()))
        .addJson("settings", settings.text())
        .addJson("transmitters", "[" + transmitters.join(',') + "]")
        .text();
}

void applyReceiverEdit(const QJsonObject& edit) {
    for (auto it = edit.begin(); it != edit.end(); ++it) {
        // Common members go to applyCommonEditMember. The only receiver-specific key is
        // transmitters, whose elements are applied in array order.
        if (applyCommonEditMember(it.key(), it.value(), devNameController(), applySettings)) {
            continue;
        }
        if (it.key() != "transmitters") {
            throw CommandFailure("unknown key " + it.key().toStdString());
        }
        for (const QJsonValue& transmitter : it.value().toArray()) {
            applyTransmitter(transmitter.toObject());
        }
    }
}

QByteArray encodeReceiverEdit(const QByteArray& base) {
    // dataToScreen runs before the image is encoded from base.
    dataToScreen();
    return encodeReceiverImage(base);
}
