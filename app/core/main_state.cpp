#include "core/main_state.h"

#include "core/text_controller.h"

namespace mainModule {

bool connectionActive = false;
QString currentLanguage = QStringLiteral("English");

TextController& serialNumberController() {
    static TextController controller;
    return controller;
}

TextController& softVersionController() {
    static TextController controller;
    return controller;
}

} // namespace mainModule
