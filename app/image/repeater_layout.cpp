#include "image/repeater_layout.h"

namespace repeaterLayout {

const FieldTable& fields() {
    static const FieldTable table{
        {"device name", 631, 16, FieldEncoding::text},
        {"message interval", 647, 1, FieldEncoding::byte},
        {"supervision burst", 648, 1, FieldEncoding::byte},
        {"battery notification", 649, 1, FieldEncoding::byte},
    };
    return table;
}

const ImageLayout& layout() {
    static const ImageLayout regions{{nullptr, 0, 1, 0, fields}};
    return regions;
}

} // namespace repeaterLayout
