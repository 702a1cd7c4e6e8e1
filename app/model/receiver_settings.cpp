/*
 * Holds the receiver page's state. Setters clamp a number into its field's range and write it as
 * text. Getters parse the text without a range check. `outOfRangeRefusal` reports a range breach
 * as a message rather than throwing, while a field that does not parse still throws InputError
 * through `numberOf`.
 */
#include "model/receiver_settings.h"

#include "i18n/i18n_manager.h"
#include "model/input_messages.h"
#include "model/number_text.h"

#include <algorithm>
#include <climits>

namespace settingsTab {

OnOffButton _onOffButton = OnOffButton::onOff;
GreenLedButton _greenLedOnOffButton = GreenLedButton::ledOn;
RedLedButton _redLedButton = RedLedButton::ledOnBuzzer;

namespace {

// A number setting: the language key of its name, the range decoding clamps to and encoding
// requires, the text its field starts with.
struct NumberField {
    const char* nameKey;
    int lowest;
    int highest;
    const char* initial;
};

constexpr NumberField manDownDelayField{"frm_lbMenDownDelay", 5, 60, "10"};
constexpr NumberField walkInDelayField{"frm_lbWalkInDelay", 0, 10, "0"};
constexpr NumberField pushTimeField{"txtPushTime", 0, 10, "5"};
constexpr NumberField volumeField{"frm_lbBuzzerVol", 1, 10, "10"};

// `setManDownDelay(3)` shows "5", and `setManDownDelay(100)` shows "60".
void setClamped(TextController& field, const NumberField& range, int value) {
    field.setText(QString::number(std::clamp(value, range.lowest, range.highest)));
}

int numberOf(const TextController& field, const NumberField& range) {
    // An empty or blank field reads as 0 without error, whatever the field's lowest value.
    if (field.text().trimmed().isEmpty()) {
        return 0;
    }
    const auto value = parseDecimal(field.text());
    // Values that do not fit an int count as not a whole number, since the getters return int.
    if (!value || *value < INT_MIN || *value > INT_MAX) {
        throw InputError(inputMessages::notWholeNumber(I18Manager::getString(range.nameKey), field.text()));
    }
    return static_cast<int>(*value);
}

QString refusalOf(const TextController& field, const NumberField& range) {
    const int value = numberOf(field, range);
    const NumberRange allowed{range.lowest, range.highest};
    // An empty man-down field reads as 0, below its lowest value of 5, so it is refused; an empty
    // walk-in field reads as 0 inside 0..10 and passes.
    return allowed.contains(value)
               ? QString()
               : inputMessages::outOfRange(I18Manager::getString(range.nameKey), value, allowed);
}

} // namespace

TextController& devNameController() {
    static TextController controller;
    return controller;
}

TextController& manDownDelayController() {
    static TextController controller(manDownDelayField.initial);
    return controller;
}

TextController& walkInDelayController() {
    static TextController controller(walkInDelayField.initial);
    return controller;
}

TextController& onOffButtonController() {
    // The push-time setting lives in the on/off button's controller.
    static TextController controller(pushTimeField.initial);
    return controller;
}

TextController& volumeController() {
    static TextController controller(volumeField.initial);
    return controller;
}

void setDeviceName(const QString& name) {
    devNameController().setText(name.trimmed());
}
void setManDownDelay(int value) {
    setClamped(manDownDelayController(), manDownDelayField, value);
}
void setWalkInDelay(int value) {
    setClamped(walkInDelayController(), walkInDelayField, value);
}
void setOnOffButtonPushTime(int value) {
    setClamped(onOffButtonController(), pushTimeField, value);
}
void setBuzzerVolume(int value) {
    setClamped(volumeController(), volumeField, value);
}

QString getDeviceName() {
    return devNameController().text();
}
int getManDownDelay() {
    return numberOf(manDownDelayController(), manDownDelayField);
}
int getWalkInDelay() {
    return numberOf(walkInDelayController(), walkInDelayField);
}
int getOnOffButtonPushTime() {
    return numberOf(onOffButtonController(), pushTimeField);
}
int getBuzzerVolume() {
    return numberOf(volumeController(), volumeField);
}

QString outOfRangeRefusal(NumberSetting setting) {
    switch (setting) {
    case NumberSetting::pushTime:
        return refusalOf(onOffButtonController(), pushTimeField);
    case NumberSetting::buzzerVolume:
        return refusalOf(volumeController(), volumeField);
    case NumberSetting::manDownDelay:
        return refusalOf(manDownDelayController(), manDownDelayField);
    case NumberSetting::walkInDelay:
        // Walk-in breaks out to the return after the switch, which also covers any value outside
        // the enumerators.
        break;
    }
    return refusalOf(walkInDelayController(), walkInDelayField);
}

int getOnOffButton() {
    switch (_onOffButton) {
    case OnOffButton::cantTurnOff:
        return 1;
    case OnOffButton::pushTime:
        return 2;
    case OnOffButton::onOff:
        // onOff and any value outside the enumerators give 0.
        break;
    }
    return 0;
}

} // namespace settingsTab
