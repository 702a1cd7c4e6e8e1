#include "model/receiver_settings.h"

#include "model/input_error.h"
#include "model/number_text.h"

#include <algorithm>

namespace settingsTab {

OnOffButton _onOffButton = OnOffButton::onOff;
GreenLedButton _greenLedOnOffButton = GreenLedButton::ledOn;
RedLedButton _redLedButton = RedLedButton::ledOnBuzzer;

namespace {

struct NumberField {
    const char* name; // how errors name the field
    int lowest;
    int highest;
    const char* initial;
};

constexpr NumberField manDownDelayField{"man-down delay", 5, 60, "10"};
constexpr NumberField walkInDelayField{"walk-in delay", 0, 10, "0"};
constexpr NumberField pushTimeField{"push time of the on/off button", 0, 10, "5"};
constexpr NumberField volumeField{"buzzer volume", 1, 10, "10"};

void setClamped(TextController& field, const NumberField& range, int value) {
    field.setText(QString::number(std::clamp(value, range.lowest, range.highest)));
}

int numberOf(const TextController& field, const NumberField& range) {
    if (field.text().trimmed().isEmpty()) {
        return 0;
    }
    const auto value = parseDecimal(field.text());
    if (!value) {
        throw InputError(QString("Receiver settings: the %1 \"%2\" is not a decimal number")
                             .arg(range.name, field.text()));
    }
    return static_cast<int>(*value);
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

int getOnOffButton() {
    switch (_onOffButton) {
    case OnOffButton::cantTurnOff:
        return 1;
    case OnOffButton::pushTime:
        return 2;
    case OnOffButton::onOff:
        break;
    }
    return 0;
}

} // namespace settingsTab
