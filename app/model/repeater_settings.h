#pragma once

#include "core/text_controller.h"

// The repeater settings page's values. The image decoding sets them, the page edits them, the
// encoder reads them. UI thread only.
namespace settingsTabRepeater {

enum class MessageIntervalTime { sec5, sec10, sec15, sec20 };
enum class SupervisionBurst { off, x1 };
enum class BatteryNotification { on, off };

extern MessageIntervalTime _messageIntervalTime; // initially sec5
extern SupervisionBurst _supervisionBurst;       // initially off
extern BatteryNotification _batteryNotification; // initially on

TextController& devNameController(); // initially empty

// Takes the text trimmed at both ends.
void setDeviceName(const QString& name);
// The name as typed.
QString getDeviceName();
// sec5 0, sec10 1, sec15 2, sec20 3.
int getMessageInterval();

} // namespace settingsTabRepeater
