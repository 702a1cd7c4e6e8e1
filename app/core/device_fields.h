#pragma once

#include "core/text_controller.h"

// Text holders of the home tab that the image decoders fill.
namespace mainModule {

// The device name as the image holds it (untrimmed); the home tab shows it.
TextController& deviceNameController();

} // namespace mainModule
