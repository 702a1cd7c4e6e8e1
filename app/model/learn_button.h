#pragma once

#include "model/tab_row.h"

// Where a learn button was pressed: the row's box on the tab or the transmitter dialog.
enum class LearnButtonPlace { box, dialog };

// One press on row `index`'s learn button (the learn state machine). LEARN sends the learn
// command and waits, WAIT sends the stop command, EREASE frees the row's wireless-ID text,
// FINISH (dialog only) acknowledges. Returns true when the dialog is to close.
bool pressLearnButton(int index, LearnButtonPlace place);

// A learn answer for row `index`: the record and the row take the ID and the RSSI, the row's
// learn state follows the requested one; its other fields keep what they show.
void setTransmitterWiId(int index, const QString& wiId, int rssi, BntLearnEnum requested);

// After a refused learn report for row `index`: the row and its record keep what they held
// before the learn (ID, RSSI, every other field); only the learn button is back at LEARN.
void refuseLearntId(int index);

// After a refused answer: n > 0 shows row n's recorded ID again and settles its learn state
// from LEARN; its other fields keep what they show. The window refreshes.
void setLearnButtonState(int n);
