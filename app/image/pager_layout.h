#pragma once

#include "image/image_changes.h"
#include "image/image_fields.h"

// The pager image (PAGER and PAGER_NEXT_GEN): a table of up to 128 transmitters, their names,
// the device name and settings, the texts of the pager's menu and the logbook.
// docs/pager-image.md describes it.
namespace pagerLayout {

inline constexpr int imageSize = 12287;
inline constexpr int entryCount = 128;
inline constexpr int entrySize = 4;
inline constexpr int namesStart = 512;
inline constexpr int nameSize = 20;
inline constexpr int menuStart = 3200;
inline constexpr int menuLineCount = 38;
inline constexpr int menuLineSize = 20;

// Fields of a transmitter entry, in table order; offsets are from the entry's start.
enum EntryField : size_t { entryWiId, entryType, entryFieldCount };

// Fields of the settings region, in table order; offsets are from the image's start.
enum SettingsField : size_t {
    deviceName,
    volumeDay,
    vibrationDay,
    changeVolumeBuzzer,
    changeVibrationIntensity,
    learnAndDeleteTransmitters,
    pagerShutDown,
    pinDigit1, // four bytes, one digit 0..9 each
    pinDigit4 = pinDigit1 + 3,
    dayNight,
    dayHour,
    dayMinute,
    nightHour,
    nightMinute,
    volumeNight,
    vibrationNight,
    settingsFieldCount,
};

const FieldTable& entryFields();
const FieldTable& nameFields(); // one field: the name, from the name's start
const FieldTable& settingsFields();
const FieldTable& menuFields();     // the 38 menu texts, from the image's start
const FieldTable& menuLineFields(); // one menu text, from the line's start
// Transmitter entries and names, settings and menu texts: everything the encoder writes (the
// logbook is the device's own).
const ImageLayout& layout();

inline constexpr int entryStart(int index) {
    return index * entrySize;
}
inline constexpr int nameStart(int index) {
    return namesStart + index * nameSize;
}

// The language key of menu line k (0..37).
QString menuLineKey(int line);

} // namespace pagerLayout
