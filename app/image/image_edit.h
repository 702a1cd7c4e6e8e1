#pragma once

#include "image/image_fields.h"

#include <QByteArray>
#include <vector>

// Editing an image in place. An encoder gives the values the screens hold, region by region;
// the writer stores a field only where that value differs from the value the screens held
// right after the image was decoded (the baseline). Every other field gets the bytes of the
// decoded image back, whatever they hold, so an unchanged save returns the device's bytes,
// and a value changed and changed back returns them too. UI thread.

// The screens' values of one record (a slot, a name, the settings) of a layout.
struct ScreenRegion {
    int base = 0;                      // offset the field table counts from
    const FieldTable* table = nullptr; // the layout's table (compared by identity)
    FieldValues values;                // one per field, in table order
    int transmitterNumber = 0;         // from 1, names the transmitter in errors; 0: none
    // Written whatever the baseline holds (the pager's menu texts in the program's language).
    bool alwaysWritten = false;
};
using ScreenValues = std::vector<ScreenRegion>;

namespace imageEdit {

// The image as decoded and the screens' values at that moment. The regions are matched by
// base and table; a region or field the baseline lacks is written.
void captureBaseline(const QByteArray& decoded, ScreenValues values);
// No baseline: the next encoding writes every field (nothing was decoded, or the device changed).
void forgetBaseline();

// Writes the regions onto the image by the rule above. Before anything is written, every
// field that will be written is checked: a refusal of its value, or a text holding a NUL,
// throws InputError naming it. CodecError when the image lacks a field.
void writeScreenValues(QByteArray& image, const ScreenValues& regions);

} // namespace imageEdit
