#pragma once

#include "model/tab_row.h"

// Where a learn button was pressed: the row's box on the tab or the transmitter dialog.
enum class LearnButtonPlace { box, dialog };

// One press on row `index`'s learn button (the learn state machine). LEARN sends the learn
// command and waits, WAIT sends the stop command, EREASE frees the row's wireless-ID text,
// FINISH (dialog only) acknowledges. Returns true when the dialog is to close.
bool pressLearnButton(int index, LearnButtonPlace place);

// A learn answer for row `index`: the record takes the ID and the RSSI, the row is refilled
// from it with the requested state, the window refreshes.
void setTransmitterWiId(int index, const QString& wiId, int rssi, BntLearnEnum requested);

// After a refused answer: n > 0 refills row n from its record with LEARN; the window refreshes.
void setLearnButtonState(int n);
