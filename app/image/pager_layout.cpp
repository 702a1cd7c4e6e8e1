/*
 * Tables of where each pager value sits in the image, each built once as a function-local static
 * and returned by reference. Entry and name tables hold offsets from a record's start, which
 * callers add through entryStart and nameStart. The settings and menuFields tables hold offsets
 * from the image's start. layout() ties each repeating region (start, count, stride) to the table
 * of one of its records, for the encoder.
 */
#include "image/pager_layout.h"

namespace pagerLayout {

namespace {
constexpr FieldEncoding byte = FieldEncoding::byte;
using fieldChoices::onOff;
using fieldChoices::yesNo;
} // namespace

// A 3-byte big-endian wireless ID at 0 and a type byte at 3 fill exactly entrySize (4).
const FieldTable& entryFields() {
    static const FieldTable table{
        {"wireless ID", {"lbWiID"}, 0, 3, FieldEncoding::bigEndian, false, true},
        {"transmitter type", {"lbType", 0, fieldChoices::transmitterType}, 3, 1, byte},
    };
    return table;
}

const FieldTable& nameFields() {
    static const FieldTable table{{"transmitter name", {"lbName"}, 0, nameSize, FieldEncoding::text}};
    return table;
}

// Its order must match the SettingsField enum, which indexes it. Its bytes run from 3152 to 3185,
// and no field uses 3170.
const FieldTable& settingsFields() {
    static const FieldTable table{
        {"device name", {"frm_pagername"}, 3152, 16, FieldEncoding::text},
        {"buzzer volume by day", {"txtBuzzerVolumeDay"}, 3168, 1, byte},
        {"vibration by day", {"txtVibrationDay", 0, onOff}, 3169, 1, byte},
        {"permission to change the buzzer volume", {"frm_volumebuzzset", 0, yesNo}, 3171, 1, byte},
        {"permission to change the vibration", {"frm_vibrationsetting", 0, yesNo}, 3172, 1, byte},
        {"permission to learn and delete transmitters", {"frm_chanelmanage", 0, yesNo}, 3173, 1, byte},
        {"permission to switch the pager off", {"frm_disablepager", 0, yesNo}, 3174, 1, byte},
        {"PIN digit 1", {"txtPinDigit", 1}, 3175, 1, byte},
        {"PIN digit 2", {"txtPinDigit", 2}, 3176, 1, byte},
        {"PIN digit 3", {"txtPinDigit", 3}, 3177, 1, byte},
        {"PIN digit 4", {"txtPinDigit", 4}, 3178, 1, byte},
        {"day/night profile", {"frm_daynight_profile", 0, onOff}, 3179, 1, byte},
        {"day start hour", {"txtDayStartHour"}, 3180, 1, byte},
        {"day start minute", {"txtDayStartMinute"}, 3181, 1, byte},
        {"night start hour", {"txtNightStartHour"}, 3182, 1, byte},
        {"night start minute", {"txtNightStartMinute"}, 3183, 1, byte},
        {"buzzer volume by night", {"txtBuzzerVolumeNight"}, 3184, 1, byte},
        {"vibration by night", {"txtVibrationNight", 0, onOff}, 3185, 1, byte},
    };
    return table;
}

// Built once by an immediately invoked lambda: line k at 3200 + 20k, so the 38 lines end at 3960.
const FieldTable& menuFields() {
    static const FieldTable table = [] {
        FieldTable fields;
        static const char* const name = "menu text";
        for (int line = 0; line < menuLineCount; ++line) {
            fields.push_back({name,
                              {"txtMenuText"},
                              menuStart + line * menuLineSize,
                              menuLineSize,
                              FieldEncoding::zeroText});
        }
        return fields;
    }();
    return table;
}

const FieldTable& menuLineFields() {
    static const FieldTable table{{"text", {"txtMenuText"}, 0, menuLineSize, FieldEncoding::zeroText}};
    return table;
}

// 128 entries of 4 bytes end at 512, where the names start. 128 names of 20 bytes end at 3072,
// before the device name at 3152. The settings region is a single record with stride 0.
const ImageLayout& layout() {
    static const ImageLayout regions{
        {"Transmitter", "txtTransmitterField", 0, entryCount, entrySize, entryFields},
        {"Transmitter", "txtTransmitterField", namesStart, entryCount, nameSize, nameFields},
        {nullptr, nullptr, 0, 1, 0, settingsFields},
        {"Menu line", "txtMenuLineField", menuStart, menuLineCount, menuLineSize, menuLineFields, true},
    };
    return regions;
}

QString menuLineKey(int line) {
    return QStringLiteral("frm_pager_menu_line%1").arg(line);
}

} // namespace pagerLayout
