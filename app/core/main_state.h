#pragma once

#include <QString>

// State of the main window module that the device link also reads and writes.
namespace mainModule {

extern bool connectionActive;  // a connection was started with the connect button
extern QString currentLanguage; // language name as stored under "currentLanguage"

} // namespace mainModule
