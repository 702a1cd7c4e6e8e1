#pragma once

#include "store/history_store.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The devices' images as data in the database (table "images"): each backup and each written
// image, so that a colleague sharing the team database can open the last image of any device.
// An image is kept once per device, time and CRC, whoever keeps it how often.
namespace imageStore {

struct StoredImage {
    QString serial;
    QString kind;         // the kind's key ("PAGER", ...), "" when unknown
    QString taken;        // local "YYYY-MM-DDTHH:MM:SS" of the read or write
    quint32 crc = 0;      // CRC-32 of the image
    bool written = false; // what a confirmed write left on the device
    QByteArray data;      // the backup file's bytes: the image and its marks
};

// Keeps the image; nothing when it is kept already. StoreError when the database fails.
void keep(const StoredImage& image, const QString& path = historyStore::databasePath());

// The device's newest image by time; nothing when none is kept. StoreError.
std::optional<StoredImage> newest(const QString& serial, const QString& path = historyStore::databasePath());

} // namespace imageStore
