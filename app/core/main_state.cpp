/*
 * Defines the shared main-module state; the language starts as English.
 */
#include "core/main_state.h"

namespace mainModule {

QString currentLanguage = QStringLiteral("English");

TextController deviceNameController;
TextController settingsBrowseController;

} // namespace mainModule
