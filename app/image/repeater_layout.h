#pragma once

#include "image/image_changes.h"
#include "image/image_fields.h"

// The repeater image (REPEATER and REPEATER_NEXT_GEN): 780 bytes, of which the program reads and
// writes the device name and three settings. docs/repeater-image.md describes it.
namespace repeaterLayout {

inline constexpr int imageSize = 780;

// Fields in table order; offsets are from the image's start.
enum Field : size_t { deviceName, messageInterval, supervisionBurst, batteryNotification, fieldCount };

const FieldTable& fields();
// The name and the three settings: everything the encoder writes.
const ImageLayout& layout();

// Message interval codes 0..3 (sec5..sec20); other stored values are no interval.
inline constexpr quint32 messageIntervalCount = 4;

} // namespace repeaterLayout
