#pragma once

#include <vector>

// The on/off settings of the settings file ("1" on, "0" off, absent: the default), shown as
// check boxes in the settings dialog.
struct SettingSwitch {
    const char* settingKey;
    const char* captionKey; // language key of the check box
    bool onByDefault;
};

namespace settingSwitches {

extern const SettingSwitch serialTrace;      // a serial trace in "<program folder>/traces"
extern const SettingSwitch verifyAfterWrite; // a write is read back and compared
extern const SettingSwitch showChanges;      // the change list is shown before a write

// In the order the dialog shows them.
const std::vector<const SettingSwitch*>& all();

bool isOn(const SettingSwitch& entry);
void store(const SettingSwitch& entry, bool on);

} // namespace settingSwitches
