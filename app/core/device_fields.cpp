/*
 * Holds one process-wide text controller, created on first use.
 */
#include "core/device_fields.h"

namespace mainModule {

TextController& deviceNameController() {
    static TextController controller;
    return controller;
}

} // namespace mainModule
