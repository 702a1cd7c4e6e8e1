// Default contents of the simulated devices: a few named transmitters, settings and, for pagers,
// a logbook, laid out as the devices keep them (see the image codecs for the layouts).
#include "sim/default_images.h"

#include "kind/device_kind.h"
#include "link/identification.h"

#include <array>
#include <stdexcept>

namespace sim {

namespace {

struct ByteValue {
    int offset;
    int value;
};

struct KindName {
    const char* name;
    int code;
};

constexpr std::array<KindName, 7> kindNames{{
    {"receiver", 3},
    {"receiver-next", 8},
    {"receiver-next-2", 9},
    {"repeater", 4},
    {"repeater-next", 10},
    {"pager", 5},
    {"pager-next", 7},
}};

// Receiver slot: name, zone, wireless ID, type, then relay, alarm type, notification, alarm
// time of the first alarm line.
struct ReceiverSlot {
    const char* name;
    int zone;
    int wirelessId;
    int type;
    int relay;
    int alarmType;
    int notification;
    int alarmTime;
};

constexpr std::array<ReceiverSlot, 5> receiverSlots{{
    {"Room 12 bed", 0, 0x1A2B3C, 0, 1, 0, 0, 30},       // pendant
    {"Room 14 pull cord", 2, 0x4D5E6F, 3, 1, 1, 0, 60}, // pull cord
    {"Night nurse", 1, 0x0A0B0C, 2, 3, 0, 1, 0},        // man-down transmitter
    {"Entrance door", 0, 0x123456, 5, 1, 0, 0, 10},     // door contact
    {"Bathroom 2", 2, 0x654321, 2, 1, 1, 1, 0},         // man-down transmitter
}};

constexpr int slotLength = 38;
constexpr std::array<ByteValue, 7> receiverSettings{{
    {608, 2},
    {609, 3},
    {610, 7},
    {611, 0},
    {612, 1},
    {613, 30},
    {614, 5},
}};
constexpr std::array<ByteValue, 3> repeaterSettings{{{647, 1}, {648, 1}, {649, 0}}};
constexpr int smallDeviceNameOffset = 631;

// Types are the numbers of the choice list, which are the logbook's event codes of
// transmitters; one transmitter of each type the logbook names. Slot numbers from 0; slots 6 to
// 10 are free, as on a pager whose transmitters were deleted.
struct PagerTransmitter {
    int slot;
    const char* name;
    int wirelessId;
    int type;
};

constexpr std::array<PagerTransmitter, 10> pagerTransmitters{{
    {0, "Room 3 call", 0x1A2B3C, 0},      // pendant
    {1, "Room 5 call", 0x1A2B3D, 4},      // call button
    {2, "Kitchen smoke", 0x22F001, 7},    // smoke detector
    {3, "Front door", 0x310077, 5},       // door contact
    {4, "Laundry water", 0x4400AB, 8},    // water detector
    {5, "Lift pull cord", 0x5600CD, 3},   // pull cord
    {11, "Room 7 wrist", 0x6700EF, 1},    // wrist transmitter
    {12, "Night porter", 0x780112, 2},    // man-down transmitter
    {13, "Corridor motion", 0x890234, 6}, // motion detector
    {14, "Room 9 bed", 0x9A0356, 14},     // bed/chair sensor
}};

constexpr int pagerNamesOffset = 512;
constexpr int pagerNameLength = 20;
constexpr int pagerDeviceNameOffset = 3152;
// Day volume, vibration by day, four permissions, PIN 1 2 3 4, day/night mode, day from 07:00,
// night from 22:30, night volume, vibration by night.
constexpr std::array<ByteValue, 17> pagerSettings{{
    {3168, 4},
    {3169, 0},
    {3171, 0},
    {3172, 0},
    {3173, 1},
    {3174, 1},
    {3175, 1},
    {3176, 2},
    {3177, 3},
    {3178, 4},
    {3179, 0},
    {3180, 7},
    {3181, 0},
    {3182, 22},
    {3183, 30},
    {3184, 2},
    {3185, 1},
}};

// Logbook entry: time, date (year, month, day as stored), transmitter number, flags.
struct LogEntry {
    int hour, minute, second, year, month, day, transmitter, flags;
};

// Every event code once: transmitter events (codes 0..8 and 14, each from the transmitter of
// that type) as alarm and restore, one with the low-battery bit; the pager's battery at 20 % and
// 10 %; power down, supervision, power up.
constexpr std::array<LogEntry, 26> pagerLogbook{{
    {21, 4, 11, 26, 2, 27, 0, 0x80},  {21, 6, 40, 26, 2, 27, 0, 0x00},  {22, 10, 5, 26, 2, 27, 11, 0x81},
    {22, 12, 0, 26, 2, 27, 11, 0x01}, {23, 1, 30, 26, 2, 27, 12, 0x82}, {23, 3, 2, 26, 2, 27, 12, 0x02},
    {0, 45, 9, 26, 2, 28, 5, 0x83},   {0, 47, 15, 26, 2, 28, 5, 0x03},  {1, 5, 0, 26, 2, 28, 1, 0x84},
    {1, 6, 12, 26, 2, 28, 1, 0x04},   {1, 30, 44, 26, 2, 28, 3, 0x85},  {1, 31, 2, 26, 2, 28, 3, 0x05},
    {2, 15, 3, 26, 2, 28, 13, 0x86},  {2, 17, 58, 26, 2, 28, 13, 0x06}, {3, 0, 20, 26, 2, 28, 2, 0x87},
    {3, 2, 11, 26, 2, 28, 2, 0x07},   {4, 40, 0, 26, 2, 28, 4, 0x88},   {4, 41, 30, 26, 2, 28, 4, 0x08},
    {5, 12, 7, 26, 2, 28, 14, 0x8E},  {5, 13, 50, 26, 2, 28, 14, 0x0E}, {6, 20, 0, 26, 2, 28, 0, 0xC0},
    {8, 0, 0, 26, 3, 1, 0, 0x49},     {8, 2, 0, 26, 3, 1, 0, 0x4A},     {8, 10, 0, 26, 3, 1, 0, 0x0B},
    {8, 29, 40, 26, 3, 1, 0, 0x8C},   {8, 30, 12, 26, 3, 1, 0, 0x8D},
}};
constexpr int logbookOffset = 4222;
constexpr int logEntryLength = 8;

void putText(QByteArray& image, int offset, const QString& text, int width, char pad = ' ') {
    const QByteArray bytes = text.toUtf8().left(width).leftJustified(width, pad);
    image.replace(offset, width, bytes);
}

void putValues(QByteArray& image, const ByteValue* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        image[values[i].offset] = static_cast<char>(values[i].value);
    }
}

void putBigEndian24(QByteArray& image, int offset, int value) {
    image[offset] = static_cast<char>((value >> 16) & 0xFF);
    image[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    image[offset + 2] = static_cast<char>(value & 0xFF);
}

QByteArray receiverImage(int size) {
    QByteArray image(size, '\0');
    for (int n = 0; n < 16; ++n) {
        const int s = n * slotLength;
        putText(image, s, {}, 20);
        image[s + 26] = 1;
        if (n >= static_cast<int>(receiverSlots.size())) {
            continue;
        }
        const ReceiverSlot& slot = receiverSlots.at(static_cast<size_t>(n));
        putText(image, s, slot.name, 20);
        image[s + 21] = static_cast<char>(slot.zone);
        image[s + 22] = static_cast<char>(slot.wirelessId & 0xFF); // little-endian in receivers
        image[s + 23] = static_cast<char>((slot.wirelessId >> 8) & 0xFF);
        image[s + 24] = static_cast<char>((slot.wirelessId >> 16) & 0xFF);
        image[s + 25] = static_cast<char>(slot.type);
        image[s + 26] = static_cast<char>(slot.relay);
        image[s + 27] = static_cast<char>(slot.alarmType);
        image[s + 28] = static_cast<char>(slot.notification);
        image[s + 29] = static_cast<char>(slot.alarmTime);
    }
    image[2 * slotLength + 20] =
        static_cast<char>(0x80); // the night nurse's transmitter reports a low battery
    putValues(image, receiverSettings.data(), receiverSettings.size());
    putText(image, smallDeviceNameOffset, "Care home east", 16);
    return image;
}

QByteArray repeaterImage(int size) {
    QByteArray image(size, '\0');
    putValues(image, repeaterSettings.data(), repeaterSettings.size());
    putText(image, smallDeviceNameOffset, "Repeater floor 2", 16);
    return image;
}

QByteArray pagerImage(int size) {
    QByteArray image(size, '\0');
    for (int i = 0; i < 128; ++i) {
        putText(image, pagerNamesOffset + pagerNameLength * i, {}, pagerNameLength);
    }
    for (const PagerTransmitter& transmitter : pagerTransmitters) {
        const int entry = transmitter.slot * 4;
        putBigEndian24(image, entry, transmitter.wirelessId);
        image[entry + 3] = static_cast<char>(transmitter.type);
        putText(image, pagerNamesOffset + pagerNameLength * transmitter.slot, transmitter.name,
                pagerNameLength);
    }
    putText(image, pagerDeviceNameOffset, "Night shift", 16);
    putValues(image, pagerSettings.data(), pagerSettings.size());
    image[logbookOffset] = 0;
    image[logbookOffset + 1] = static_cast<char>(pagerLogbook.size());
    for (size_t k = 0; k < pagerLogbook.size(); ++k) {
        const LogEntry& e = pagerLogbook.at(k);
        const int values[] = {e.hour, e.minute, e.second, e.year, e.month, e.day, e.transmitter, e.flags};
        for (int b = 0; b < logEntryLength; ++b) {
            image[logbookOffset + 2 + static_cast<int>(k) * logEntryLength + b] =
                static_cast<char>(values[b]);
        }
    }
    return image;
}

struct KindDefaults {
    DeviceType type;
    const char* serialNumber;
    const char* version;
    QByteArray (*image)(int size);
};

constexpr std::array<KindDefaults, 6> kindDefaults{{
    {DeviceType::RECEIVER, "RC00A104711", "V1.04.02", receiverImage},
    {DeviceType::RECEIVER_NEXT_GEN, "RN00B200815", "V2.01.07", receiverImage},
    {DeviceType::REPEATER, "RP00A300042", "V1.02.00", repeaterImage},
    {DeviceType::REPEATER_NEXT_GEN, "RX00B400043", "V2.00.03", repeaterImage},
    {DeviceType::PAGER, "PG16A500123", "V3.10.01", pagerImage},
    {DeviceType::PAGER_NEXT_GEN, "PN16B600124", "V4.02.05", pagerImage},
}};

} // namespace

DeviceDefaults defaultsForCode(int code) {
    const DeviceIdentity identity = identityForCode(code);
    for (const KindDefaults& kind : kindDefaults) {
        if (kind.type == identity.type) {
            return {kind.serialNumber, kind.version, kind.image(identity.imageSize)};
        }
    }
    throw std::invalid_argument("no defaults for code " + std::to_string(code));
}

int codeForKind(const QString& kind) {
    for (const KindName& entry : kindNames) {
        if (kind == entry.name) {
            return entry.code;
        }
    }
    bool ok = false;
    const int code = kind.toInt(&ok);
    if (!ok || code < 0 || code > 255) {
        throw std::invalid_argument(("unknown device kind " + kind).toStdString());
    }
    return code;
}

} // namespace sim
