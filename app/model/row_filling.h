#pragma once

#include "model/tab_row.h"
#include "model/transmitter.h"

// Fills row `index` from a record and sets its learn state from the requested one: a slot that
// holds an ID shows EREASE (FINISH while a learn from the dialog is pending), a free slot the
// requested state; FINISH clears learnFromDialog. Runs at once, so a caller that fills rows and
// then reads them (the encoders, the learn handling) sees the new texts.
void setTransmitterBoxData(const Transmitter& record, int index, BntLearnEnum requested);

// Sets a row's learn state from the requested one by the rule above, from its shown wireless ID.
void settleLearnState(TabRowRec& row, BntLearnEnum requested);

// The caption a learn button shows in a state.
QString learnCaption(BntLearnEnum state);
// Sets a row's learn state and caption together.
void setLearnState(TabRowRec& row, BntLearnEnum state);

// Every row's five choice lists refilled with all keys of their maps.
void reloadDropDowns();
// Zone narrowing: number 1 leaves the man-down zone only, any other number the other two.
void setZoneItem(int index, int zone);
// Relay narrowing: count 3 leaves all relays, any other count the first and the third.
void setRelayAccItem(int index, int relayCount);
// Narrows row `index`'s zone list by its shown zone; does nothing when that is no zone text.
void reduceZoneDD_Items(int index);
