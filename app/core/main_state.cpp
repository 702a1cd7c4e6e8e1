#include "core/main_state.h"

namespace mainModule {

bool connectionActive = false;
QString currentLanguage = QStringLiteral("English");

} // namespace mainModule
