#pragma once

#include <QString>

class TextController;

// State of the main window module that the device link also reads and writes.
namespace mainModule {

extern bool connectionActive;  // a connection was started with the connect button
extern QString currentLanguage; // language name as stored under "currentLanguage"

// The main window's read-only identification fields, filled when a device identifies itself.
TextController& serialNumberController();
TextController& softVersionController();

} // namespace mainModule
