#pragma once

#include "link/device_types.h"

#include <QByteArray>

// What each device kind's image codec provides. Kinds without an entry have no codec yet.
struct ImageKind {
    DeviceType types[2];
    void (*decode)(const QByteArray& image);
    // Number of transmitter slots a learn report may address (1..count).
    int (*learnSlotCount)();
    // Writes the learnt wireless IDs of the rows into programData without sending.
    bool (*storeLearntIds)();
    // The encoder of the save buttons: screens into programData, then send.
    bool (*encodeAndSave)();
};

// The entry for a kind, or nullptr.
const ImageKind* imageKindFor(DeviceType type);
