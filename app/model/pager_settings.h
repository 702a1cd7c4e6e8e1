#pragma once

#include "core/text_controller.h"

#include <QTime>

// The pager settings page's values. The image decoding sets them (clamped into each field's
// range), the page edits them, the encoder reads them through the getters. UI thread only.
namespace settingsTabPager {

enum class DayNight { on, off };
enum class VibrationDay { on, off };
enum class VibrationNight { on, off };
enum class ChangeVolumeBuzzer { yes, no };
enum class ChangeVibrationIntensity { yes, no };
enum class LearnAndDeleteTransmitters { yes, no };
enum class PagerShutDown { yes, no };

extern DayNight _dayNight;
extern VibrationDay _vibrationDay;
extern VibrationNight _vibrationNight;
extern ChangeVolumeBuzzer _changeVolumeBuzzer;
extern ChangeVibrationIntensity _changeVibrationIntensity;
extern LearnAndDeleteTransmitters _learnAndDeleteTransmitters;
extern PagerShutDown _pagerShutDown;

extern double buzzerVolumeDay;   // 0..5
extern double buzzerVolumeNight; // 0..5
inline constexpr int highestVolume = 5;
inline constexpr int pinLength = 4;

// Start of the day and night profiles; the time of day at their first use until set.
QTime& initialTimeDay();
QTime& initialTimeNight();

TextController& pinCodeController(); // initial "7395"
TextController& devNameController();

void setPINCode(const QString& pin);
// Hours above 23 and minutes above 59 are taken as 23 and 59.
void setTimeDay(int hour, int minute);
void setTimeNight(int hour, int minute);
// Takes the text trimmed at both ends.
void setDeviceName(const QString& name);

bool getDayNight();
bool getVibrationDay();
bool getVibrationnNight();
bool getChangeVolumeBuzzer();
bool getChangeVibrationIntensity();
bool getLearnAndDeleteTransmitters();
bool getPagerShutDown();
QString getPINCode();
QString getDeviceName();

} // namespace settingsTabPager
