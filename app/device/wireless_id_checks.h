#pragma once

#include <QString>

// Results of checkWiIds besides a slot number (the slot that already holds the ID).
inline constexpr int wiIdAccepted = -1;
inline constexpr int wiIdManDownLimit = -2;
inline constexpr int wiIdStandardLimit = -3;

// Whether a receiver transmitter with this ID and these capability bits (0 or 1) may be learnt
// into slot `index` of programData, read through the connected kind's slot access:
// wiIdAccepted, a zone limit, or the first slot that already holds the ID (the slot itself
// included).
int checkWiIds(const QString& wiId, int index, int manDownBit, int standardBit);

// Index of the first of the device's records (currentTransmitters() up to transmitterCount) with
// this ID (compared in capitals), or -1.
int checkPagerWiIds(const QString& wiId);
