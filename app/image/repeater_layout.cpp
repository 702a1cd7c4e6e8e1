/*
 * Declares the repeater image's fields: the device name at 631 to 646, then message interval,
 * supervision burst and battery notification at 647, 648 and 649. The table order follows the
 * Field enum that the codec indexes by. Each setting carries a function giving the language key of
 * a stored value, with keys listed in stored order.
 */
#include "image/repeater_layout.h"

namespace repeaterLayout {

namespace {

// Stored 0 to 3 map to these four keys in order, matching messageIntervalCount.
QString messageIntervalText(quint32 stored) {
    return fieldChoices::keyed(
        {"frm_repeater_message_interval_time_5", "frm_repeater_message_interval_time_10",
         "frm_repeater_message_interval_time_15", "frm_repeater_message_interval_time_20"},
        stored);
}

QString supervisionBurstText(quint32 stored) {
    return fieldChoices::keyed({"frm_repeater_supervision_burst_off", "frm_repeater_supervision_burst_1x"},
                               stored);
}

QString batteryNotificationText(quint32 stored) {
    return fieldChoices::keyed(
        {"frm_repeater_battery_notification_on", "frm_repeater_battery_notification_off"}, stored);
}

} // namespace

const FieldTable& fields() {
    static const FieldTable table{
        {"device name", {"frm_repeater"}, 631, 16, FieldEncoding::text},
        {"message interval",
         {"frm_repeater_label_message_interval_time", 0, messageIntervalText},
         647,
         1,
         FieldEncoding::byte},
        {"supervision burst",
         {"frm_repeater_label_supervision_burst", 0, supervisionBurstText},
         648,
         1,
         FieldEncoding::byte},
        {"battery notification",
         {"frm_repeater_label_battery_notification", 0, batteryNotificationText},
         649,
         1,
         FieldEncoding::byte},
    };
    return table;
}

const ImageLayout& layout() {
    // A single region at offset 0, so the field offsets are absolute in the image.
    static const ImageLayout regions{{nullptr, nullptr, 0, 1, 0, fields}};
    return regions;
}

} // namespace repeaterLayout
