#pragma once

#include "core/text_controller.h"

// The receiver settings page's values. The image decoding sets them through the setters
// (clamped into each field's range), the page edits them, the encoder reads them through the
// getters (no range check; the encoder refuses values out of range through
// outOfRangeRefusal). UI thread only.
namespace settingsTab {

enum class OnOffButton { onOff, cantTurnOff, pushTime };
enum class GreenLedButton { ledOn, ledOff };
enum class RedLedButton { ledOnBuzzer, ledOnConfirm };

extern OnOffButton _onOffButton;
extern GreenLedButton _greenLedOnOffButton;
extern RedLedButton _redLedButton;

TextController& devNameController();
TextController& manDownDelayController(); // initial "10"
TextController& walkInDelayController();  // initial "0"
TextController& onOffButtonController();  // push time, initial "5"
TextController& volumeController();       // initial "10"

// Takes the text trimmed at both ends.
void setDeviceName(const QString& name);
// Clamp into 5..60, 0..10, 0..10 and 1..10 and show as decimal text.
void setManDownDelay(int value);
void setWalkInDelay(int value);
void setOnOffButtonPushTime(int value);
void setBuzzerVolume(int value);

QString getDeviceName();
// 0 for an empty field, else the decimal number typed; InputError naming the field otherwise.
int getManDownDelay();
int getWalkInDelay();
int getOnOffButtonPushTime();
int getBuzzerVolume();
enum class NumberSetting { pushTime, buzzerVolume, manDownDelay, walkInDelay };
// The InputError message for a number setting outside the range decoding clamps to (push time
// 0..10, volume 1..10, man-down 5..60, walk-in 0..10), naming it and the range; empty when it
// lies inside. An empty field counts as 0. The encoder refuses only a value it writes, so a
// stored value outside the range that the user left alone is kept.
QString outOfRangeRefusal(NumberSetting setting);
// onOff 0, cantTurnOff 1, pushTime 2.
int getOnOffButton();

} // namespace settingsTab
