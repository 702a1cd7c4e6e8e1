#pragma once

// Pager images and the program state around them.

#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "model/choice_maps.h"
#include "sim/default_images.h"

#include <QByteArray>

namespace fixture {

inline constexpr int pagerSize = 12287;
inline constexpr int pagerCode = 5;

// The simulated pager's image: six named transmitters, settings and a logbook.
inline QByteArray pagerImage() {
    return sim::defaultsForCode(pagerCode).image;
}

inline void putPagerEntry(QByteArray& image, int index, quint32 wiId, quint8 type) {
    image[4 * index] = static_cast<char>((wiId >> 16) & 0xFF);
    image[4 * index + 1] = static_cast<char>((wiId >> 8) & 0xFF);
    image[4 * index + 2] = static_cast<char>(wiId & 0xFF);
    image[4 * index + 3] = static_cast<char>(type);
}

// A logbook of these eight-byte entries, entry 0 first.
inline void putLogbook(QByteArray& image, const QList<QByteArray>& entries) {
    image[4222] = static_cast<char>((entries.size() >> 8) & 0xFF);
    image[4223] = static_cast<char>(entries.size() & 0xFF);
    for (int k = 0; k < entries.size(); ++k) {
        image.replace(4224 + 8 * k, 8, entries.at(k));
    }
}

// A pager image whose logbook holds these entries.
inline QByteArray pagerImageWithLog(const QList<QByteArray>& entries) {
    QByteArray image = pagerImage();
    putLogbook(image, entries);
    return image;
}

inline QByteArray logEntry(int hour, int minute, int second, int year, int month, int day, int transmitter,
                           int flags) {
    const char bytes[] = {static_cast<char>(hour),        static_cast<char>(minute),
                          static_cast<char>(second),      static_cast<char>(year),
                          static_cast<char>(month),       static_cast<char>(day),
                          static_cast<char>(transmitter), static_cast<char>(flags)};
    return QByteArray(bytes, 8);
}

// Decodes the image as a pager with this serial number; programData holds it.
inline void decodePager(const QByteArray& image, const QString& serial = "PG16A500123",
                        DeviceType type = DeviceType::PAGER) {
    screenConnection().currentDeviceType = type;
    screenConnection().deviceCode = type == DeviceType::PAGER ? 5 : 7;
    screenConnection().serialNumber = serial;
    screenConnection().programDataSize = pagerSize;
    screenConnection().programData = image;
    displayProgramming(image);
}

} // namespace fixture
