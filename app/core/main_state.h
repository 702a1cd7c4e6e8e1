#pragma once

#include "core/text_controller.h"

#include <QString>

// State of the main window module that the device link and the codecs also read and write.
// UI thread only.
namespace mainModule {

extern QString currentLanguage; // language name as stored under "currentLanguage"

// The name from the decoded image, which the home tab shows.
extern TextController deviceNameController;
// The bytes of UTF-8 every device kind stores of its own name.
inline constexpr int deviceNameBytes = 16;
// The folder field of the settings dialog; reloaded from "SettingsFolder" before each opening.
extern TextController settingsBrowseController;

} // namespace mainModule
