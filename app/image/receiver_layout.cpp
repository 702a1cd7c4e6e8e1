#include "image/receiver_layout.h"

namespace receiverLayout {

namespace {
constexpr FieldEncoding text = FieldEncoding::text;
constexpr FieldEncoding byte = FieldEncoding::byte;
} // namespace

const FieldTable& slotFields() {
    static const FieldTable table = [] {
        FieldTable fields{
            {"transmitter name", 0, 20, text},
            {"status byte", 20, 1, byte, true},
            {"zone", 21, 1, byte},
            {"wireless ID", 22, 3, FieldEncoding::littleEndian, false, true},
            {"transmitter type", 25, 1, byte},
        };
        static const char* const names[3][linePartCount] = {
            {"relay 1", "alarm type 1", "notification 1", "alarm time 1"},
            {"relay 2", "alarm type 2", "notification 2", "alarm time 2"},
            {"relay 3", "alarm type 3", "notification 3", "alarm time 3"},
        };
        for (int line = 0; line < 3; ++line) {
            for (size_t part = 0; part < linePartCount; ++part) {
                fields.push_back({names[line][part], static_cast<int>(26 + line * 4 + part), 1, byte});
            }
        }
        return fields;
    }();
    return table;
}

const FieldTable& settingsFields() {
    static const FieldTable table{
        {"on/off button mode", 608, 1, byte},
        {"on/off button push time", 609, 1, byte},
        {"buzzer volume", 610, 1, byte},
        {"green LED", 611, 1, byte},
        {"red LED", 612, 1, byte},
        {"man-down delay", 613, 1, byte},
        {"walk-in delay", 614, 1, byte},
        {"device name", 631, 16, text},
    };
    return table;
}

const ImageLayout& layout() {
    static const ImageLayout regions{
        {"Transmitter", 0, slotCount, slotSize, slotFields},
        {nullptr, 0, 1, 0, settingsFields},
    };
    return regions;
}

int relayCountForCode(int deviceCode) {
    return (deviceCode == 6 || deviceCode == 9) ? 3 : 2;
}

} // namespace receiverLayout
