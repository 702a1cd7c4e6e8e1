#include "core/main_state.h"

namespace mainModule {

bool connectionActive = false;
QString currentLanguage = QStringLiteral("English");

TextController deviceNameController;
TextController serialNumberController;
TextController softVersionController;
TextController settingsBrowseController;

} // namespace mainModule
