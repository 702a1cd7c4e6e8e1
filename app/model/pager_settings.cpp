/*
 * Holds the pager page's state at namespace scope. The times and text controllers are function
 * statics, created on their first call. The getters turn the two-valued enums into bools.
 */
#include "model/pager_settings.h"

#include <algorithm>

namespace settingsTabPager {

DayNight _dayNight = DayNight::off;
VibrationDay _vibrationDay = VibrationDay::off;
VibrationNight _vibrationNight = VibrationNight::off;
ChangeVolumeBuzzer _changeVolumeBuzzer = ChangeVolumeBuzzer::no;
ChangeVibrationIntensity _changeVibrationIntensity = ChangeVibrationIntensity::no;
LearnAndDeleteTransmitters _learnAndDeleteTransmitters = LearnAndDeleteTransmitters::no;
PagerShutDown _pagerShutDown = PagerShutDown::no;

double buzzerVolumeDay = 0.0;
double buzzerVolumeNight = 0.0;

namespace {

QTime currentMinute() {
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute());
}

QTime clampedTime(int hour, int minute) {
    // Negative values clamp too: (25, 70) becomes 23:59, and (-3, 5) becomes 00:05.
    return QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
}

} // namespace

QTime& initialTimeDay() {
    // Fixed at the first call, with seconds dropped; day and night each take their own first-use
    // time.
    static QTime time = currentMinute();
    return time;
}

QTime& initialTimeNight() {
    static QTime time = currentMinute();
    return time;
}

TextController& pinCodeController() {
    static TextController controller(QStringLiteral("7395"));
    return controller;
}

TextController& devNameController() {
    // This controller belongs to this namespace and is separate from the receiver and repeater
    // pages' controllers of the same name.
    static TextController controller;
    return controller;
}

void setPINCode(const QString& pin) {
    pinCodeController().setText(pin);
}

void setTimeDay(int hour, int minute) {
    initialTimeDay() = clampedTime(hour, minute);
}

void setTimeNight(int hour, int minute) {
    initialTimeNight() = clampedTime(hour, minute);
}

void setDeviceName(const QString& name) {
    devNameController().setText(name.trimmed());
}

bool getDayNight() {
    return _dayNight == DayNight::on;
}
bool getVibrationDay() {
    return _vibrationDay == VibrationDay::on;
}
bool getVibrationnNight() {
    return _vibrationNight == VibrationNight::on;
}
bool getChangeVolumeBuzzer() {
    return _changeVolumeBuzzer == ChangeVolumeBuzzer::yes;
}
bool getChangeVibrationIntensity() {
    return _changeVibrationIntensity == ChangeVibrationIntensity::yes;
}
bool getLearnAndDeleteTransmitters() {
    return _learnAndDeleteTransmitters == LearnAndDeleteTransmitters::yes;
}
bool getPagerShutDown() {
    return _pagerShutDown == PagerShutDown::yes;
}
QString getPINCode() {
    return pinCodeController().text();
}
QString getDeviceName() {
    return devNameController().text();
}

} // namespace settingsTabPager
