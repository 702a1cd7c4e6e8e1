/*
 * Defines the three on/off settings and reads and writes each one through the settings file as "1"
 * or "0".
 */
#include "core/setting_switches.h"

#include "core/settings_file.h"

namespace settingSwitches {

const SettingSwitch serialTrace{"SerialTrace", "frm_serialtrace", false};
const SettingSwitch verifyAfterWrite{"VerifyAfterWrite", "frm_verifywrite", true};
const SettingSwitch showChanges{"ShowChanges", "frm_showchanges", true};

const std::vector<const SettingSwitch*>& all() {
    // The dialog's order is set here, apart from the order in which the switches are defined.
    static const std::vector<const SettingSwitch*> entries{&verifyAfterWrite, &showChanges, &serialTrace};
    return entries;
}

bool isOn(const SettingSwitch& entry) {
    const QString stored = settingsFile::loadFromSettings(QString::fromLatin1(entry.settingKey));
    // An empty stored value means the default; loadFromSettings gives it for a missing key or a
    // failed read. Any text other than "1" means off.
    return stored.isEmpty() ? entry.onByDefault : stored == "1";
}

void store(const SettingSwitch& entry, bool on) {
    settingsFile::saveToSettings(QString::fromLatin1(entry.settingKey),
                                 on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace settingSwitches
