#pragma once

#include "image/device_facts.h"
#include "image/image_changes.h"
#include "image/image_edit.h"
#include "kind/device_kind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a device kind's learn reports are checked.
enum class LearnCheck {
    zoneAndImage, // the slot's zone kind and the IDs in the image's slots, ID least significant first
    records,      // the IDs of the records, ID most significant first, with an RSSI byte
};

// What each device kind's image codec provides. Kinds without an entry have no codec yet.
// The user's text for a pager's events that could not be added to the history, with the reason.
QString historyNotWritten(const QString& reason);

struct ImageKind {
    DeviceType types[2];
    // The image into the records and the kind's settings values; CodecError when it lacks a field.
    void (*decode)(const QByteArray& image, const DeviceFacts& device);
    // After decode of an image just read from the device: its logbook's new events into the
    // device's log file and the history, and the logbook cells reloaded; whether the log file
    // holds them. What else could not be kept (the history) is added to `problems` as the user's
    // texts. nullptr: the kind keeps no logbook.
    bool (*recordLogbook)(const QByteArray& image, const DeviceFacts& device, QStringList& problems);
    // The image with everything the screens show written; InputError naming a value it cannot store.
    QByteArray (*encodeImage)(QByteArray image);
    // The image with only the transmitters written (after a learn).
    QByteArray (*encodeTransmitters)(QByteArray image);
    // Number of transmitter slots a learn report may address (1..count).
    int (*learnSlotCount)();
    LearnCheck learnCheck;
    // The stored zone kind of a slot (LearnCheck::zoneAndImage only).
    int (*slotZoneKind)(const QByteArray& image, int slot);
    // The wireless ID text of a slot (LearnCheck::zoneAndImage only).
    QString (*slotWiId)(const QByteArray& image, int slot);
    // Everything the encoder writes (change list, check after a write, unsaved work).
    const ImageLayout& (*layout)() = nullptr;
    // The console lines of a save, for the image about to be sent; nullptr: none.
    void (*traceSave)(const QByteArray& image) = nullptr;
    // What the screens hold for everything the encoder compares with the decoded image
    // (image_edit.h); InputError naming a value that cannot be read.
    ScreenValues (*screenValues)() = nullptr;
};

// The entry for a kind, or nullptr.
const ImageKind* imageKindFor(DeviceType type);
