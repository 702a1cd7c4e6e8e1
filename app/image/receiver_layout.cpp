/*
 * Defines the receiver image's field tables. Each slot holds a name, status, zone, wireless ID,
 * type and three alarm lines at offsets inside its 38 bytes. The settings and the device name lie
 * at fixed offsets from the image's start. layout() joins the sixteen-slot region and the single
 * settings region that the encoder writes. Choice fields carry a function that turns a stored
 * number into a language key.
 */
#include "image/receiver_layout.h"

namespace receiverLayout {

namespace {
constexpr FieldEncoding text = FieldEncoding::text;
constexpr FieldEncoding byte = FieldEncoding::byte;

// The keys are listed in stored order 0, 1, 2.
QString onOffButtonText(quint32 stored) {
    return fieldChoices::keyed(
        {"frm_rbOnOffButtonPress", "frm_rbOnOffButtonNotTunned", "frm_rbOnOffButtonPushTime"}, stored);
}

QString greenLedText(quint32 stored) {
    return fieldChoices::keyed({"frm_rbGreenLedContinously", "frm_rbGreenLedAfter2Sec"}, stored);
}

QString redLedText(quint32 stored) {
    return fieldChoices::keyed({"frm_rbRedLedRelayTime", "frm_rbRedLedContinously"}, stored);
}

// What the user reads of the four parts of an alarm line (%1: the line number).
constexpr FieldLabel linePartLabels[linePartCount] = {
    {"txtRelayOfLine", 0, fieldChoices::relay},
    {"txtAlarmTypeOfLine", 0, fieldChoices::alarmType},
    {"txtNotificationOfLine", 0, fieldChoices::notification},
    {"txtAlarmTimeOfLine", 0, nullptr},
};
} // namespace

// Built once, on the first call. The table order must match SlotField, because fields are looked
// up by that enum. Line L, part P lies at 26 + 4L + P: notification 3 is at 36, and alarm time 3
// is at 37, the last byte of a 38-byte slot.
const FieldTable& slotFields() {
    static const FieldTable table = [] {
        FieldTable fields{
            {"transmitter name", {"lbName"}, 0, 20, text},
            {"status byte", {}, 20, 1, byte, true},
            {"zone", {"frm_receiver_zone_label", 0, fieldChoices::zone}, 21, 1, byte},
            {"wireless ID", {"lbWiID"}, 22, 3, FieldEncoding::littleEndian, false, true},
            {"transmitter type", {"lbType", 0, fieldChoices::transmitterType}, 25, 1, byte},
        };
        static const char* const names[3][linePartCount] = {
            {"relay 1", "alarm type 1", "notification 1", "alarm time 1"},
            {"relay 2", "alarm type 2", "notification 2", "alarm time 2"},
            {"relay 3", "alarm type 3", "notification 3", "alarm time 3"},
        };
        for (int line = 0; line < 3; ++line) {
            for (size_t part = 0; part < linePartCount; ++part) {
                // The line number fills the %1 of the part's label, so each part reads with its
                // line, 1 to 3.
                FieldLabel label = linePartLabels[part];
                label.number = line + 1;
                fields.push_back({names[line][part], label, static_cast<int>(26 + line * 4 + part), 1, byte});
            }
        }
        return fields;
    }();
    return table;
}

// The settings follow the 608 bytes of slots, and the table order must match SettingsField. The
// device name covers bytes 631 to 646.
const FieldTable& settingsFields() {
    static const FieldTable table{
        {"on/off button mode", {"frm_lbOnOffButton", 0, onOffButtonText}, 608, 1, byte},
        {"on/off button push time", {"txtPushTime"}, 609, 1, byte},
        {"buzzer volume", {"frm_lbBuzzerVol"}, 610, 1, byte},
        {"green LED", {"txtGreenLed", 0, greenLedText}, 611, 1, byte},
        {"red LED", {"txtRedLed", 0, redLedText}, 612, 1, byte},
        {"man-down delay", {"frm_lbMenDownDelay"}, 613, 1, byte},
        {"walk-in delay", {"frm_lbWalkInDelay"}, 614, 1, byte},
        {"device name", {"frm_receiver"}, 631, 16, text},
    };
    return table;
}

// The slot region repeats slotFields slotCount times, slotSize bytes apart from 0. The settings
// region has one copy at 0, with absolute offsets.
const ImageLayout& layout() {
    static const ImageLayout regions{
        {"Transmitter", "txtTransmitterField", 0, slotCount, slotSize, slotFields},
        {nullptr, nullptr, 0, 1, 0, settingsFields},
    };
    return regions;
}

int relayCountForCode(int deviceCode) {
    return (deviceCode == 6 || deviceCode == 9) ? 3 : 2;
}

} // namespace receiverLayout
