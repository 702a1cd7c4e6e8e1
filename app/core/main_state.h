#pragma once

#include "core/text_controller.h"

#include <QString>

// State of the main window module that the device link and the codecs also read and write.
// UI thread only.
namespace mainModule {

extern bool connectionActive;  // a connection was started with the connect button
extern QString currentLanguage; // language name as stored under "currentLanguage"

// Texts the home tab shows: the name from the decoded image, serial number and software
// version from the identification answer.
extern TextController deviceNameController;
// The bytes of UTF-8 every device kind stores of its own name.
inline constexpr int deviceNameBytes = 16;
extern TextController serialNumberController;
extern TextController softVersionController;
// The folder field of the settings dialog; reloaded from "SettingsFolder" before each opening.
extern TextController settingsBrowseController;

} // namespace mainModule
