#pragma once

#include "image/image_fields.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The part of an image that a device kind's encoder writes, as a list of regions: numbered
// records (the transmitter slots) and settings, each described by its field table. The change
// list, the check after a write and the unsaved-work guard all walk it.
struct LayoutRegion {
    const char* recordName; // "Transmitter" for numbered records (from 1); nullptr for settings
    const char* recordKey;  // language key of "<record> %1, %2" (number, field); nullptr for settings
    int base;               // offset of the first record
    int count;              // number of records (1 for settings)
    int stride;             // bytes from one record to the next
    const FieldTable& (*fields)();
    // The encoder fills it on its own (the pager's menu texts, in the program's language), so
    // a difference there is no unsaved work of the user's.
    bool filledByEncoder = false;
};
using ImageLayout = std::vector<LayoutRegion>;

// One field whose stored value differs between two images.
struct FieldChange {
    QString place;  // "Transmitter 3, Name", "Buzzer volume", in the user's language
    QString before; // "'Room 12'", "3", "a1b2c3", or the text the screens show for a choice
    QString after;
    bool inRecord = false;        // the place names a record and its field
    bool filledByEncoder = false; // in a region the encoder fills on its own (LayoutRegion)
    // "Transmitter 3: name 'Room 12' -> 'Room 12 bed'", "Buzzer volume: 3 -> 5"
    QString text() const;
};

// How two fields are compared: by what the screens show (text without its padding, bytes that
// are not UTF-8 left out) or byte for byte.
enum class FieldComparison { shownValue, storedBytes };

// The fields of the layout that differ, in layout order; read-only fields (kept on encode) are
// left out, since the device changes them itself. A field whose bytes differ while its shown
// value does not is shown as its bytes in hexadecimal. Places and choices are in the user's
// language (the layout's English names while no language is loaded). CodecError when either
// image lacks a field.
std::vector<FieldChange> imageChanges(const ImageLayout& layout, const QByteArray& before,
                                      const QByteArray& after,
                                      FieldComparison comparison = FieldComparison::shownValue);

// The runs of bytes that differ between the images outside every field the encoder writes (the
// layout's fields that are not kept on encode), as changes "Bytes 700-779 (not shown on any
// page): 00 00 … -> 41 42 …"; a byte present in one image only counts as differing. With
// imageChanges(storedBytes) they name every byte a write of `after` over `before` changes.
std::vector<FieldChange> unshownByteChanges(const ImageLayout& layout, const QByteArray& before,
                                            const QByteArray& after);

// A setting of an image as the change list names it and the screens show its value.
struct ShownSetting {
    QString place;               // "Buzzer volume", in the user's language
    QString value;               // "5", "Off", or a text without its padding
    const char* field = nullptr; // the layout's name of the field ("buzzer volume")
};

// Every field of the layout's settings regions (those that are no numbered records and that
// the encoder does not fill on its own), read-only ones left out, in layout order. CodecError
// when the image lacks a field.
std::vector<ShownSetting> shownSettings(const ImageLayout& layout, const QByteArray& image);

// Each change's text, one a line.
QString changeListText(const std::vector<FieldChange>& changes);
