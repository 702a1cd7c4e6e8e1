#pragma once

#include "image/device_facts.h"
#include "image/image_edit.h"

#include <QByteArray>

// Conversions between the repeater image (repeater_layout.h) and the repeater settings values.
// A repeater has no transmitters: the records are left alone.

// Device name and the three settings; an unknown message interval keeps the one shown.
// CodecError, before anything changes, when the image lacks a field. The home tab's device
// name is not set.
void decodeRepeaterImage(const QByteArray& image, const DeviceFacts& device);

// What the screens hold for the device name and the three settings.
ScreenValues repeaterScreenValues();

// The image with the device name and the three settings written in place (image_edit.h);
// every other byte kept.
QByteArray encodeRepeaterImage(QByteArray image);
