#include "image/pager_layout.h"

namespace pagerLayout {

namespace {
constexpr FieldEncoding byte = FieldEncoding::byte;
} // namespace

const FieldTable& entryFields() {
    static const FieldTable table{
        {"wireless ID", 0, 3, FieldEncoding::bigEndian, false, true},
        {"transmitter type", 3, 1, byte},
    };
    return table;
}

const FieldTable& nameFields() {
    static const FieldTable table{{"transmitter name", 0, nameSize, FieldEncoding::text}};
    return table;
}

const FieldTable& settingsFields() {
    static const FieldTable table{
        {"device name", 3152, 16, FieldEncoding::text},
        {"buzzer volume by day", 3168, 1, byte},
        {"vibration by day", 3169, 1, byte},
        {"permission to change the buzzer volume", 3171, 1, byte},
        {"permission to change the vibration", 3172, 1, byte},
        {"permission to learn and delete transmitters", 3173, 1, byte},
        {"permission to switch the pager off", 3174, 1, byte},
        {"PIN digit 1", 3175, 1, byte},
        {"PIN digit 2", 3176, 1, byte},
        {"PIN digit 3", 3177, 1, byte},
        {"PIN digit 4", 3178, 1, byte},
        {"day/night profile", 3179, 1, byte},
        {"day start hour", 3180, 1, byte},
        {"day start minute", 3181, 1, byte},
        {"night start hour", 3182, 1, byte},
        {"night start minute", 3183, 1, byte},
        {"buzzer volume by night", 3184, 1, byte},
        {"vibration by night", 3185, 1, byte},
    };
    return table;
}

const FieldTable& menuFields() {
    static const FieldTable table = [] {
        FieldTable fields;
        static const char* const name = "menu text";
        for (int line = 0; line < menuLineCount; ++line) {
            fields.push_back({name, menuStart + line * menuLineSize, menuLineSize, FieldEncoding::zeroText});
        }
        return fields;
    }();
    return table;
}

const ImageLayout& layout() {
    static const FieldTable menuLine{{"text", 0, menuLineSize, FieldEncoding::zeroText}};
    static const ImageLayout regions{
        {"Transmitter", 0, entryCount, entrySize, entryFields},
        {"Transmitter", namesStart, entryCount, nameSize, nameFields},
        {nullptr, 0, 1, 0, settingsFields},
        {"Menu line", menuStart, menuLineCount, menuLineSize, [] () -> const FieldTable& { return menuLine; }, true},
    };
    return regions;
}

QString menuLineKey(int line) {
    return QStringLiteral("frm_pager_menu_line%1").arg(line);
}

} // namespace pagerLayout
