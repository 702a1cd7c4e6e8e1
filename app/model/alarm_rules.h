#pragma once

#include "model/tab_row.h"

#include <QString>

// The alarm lines of a receiver transmitter: no two of the three lines may be equal in relay,
// alarm type and notification at once. UI thread only.

// Whether two of the lines the row uses (1 + extraLines) match in relay, alarm type and
// notification. Prints each of the three lines' positions and the three comparisons.
bool hasDuplicateTransmiterItems(TabRowRec& row);

enum class AlarmChoice { relay, alarmType, notification };

// Sets line 0..2's choice (value and shown text). A choice that makes two lines equal returns
// true so the caller warns; a relay choice is then also set back to the line's previous relay.
bool chooseAlarmValue(TabRowRec& row, int line, AlarmChoice which, const QString& text);

// Whether line 0..2's alarm-time field takes typing: not while its notification is the
// second notification choice.
bool alarmTimeEditable(TabRowRec& row, int line);

// Whether line 0..2 is in use: the first always; another when it is shown (up to extraLines)
// and has a relay. A line without a relay between two lines in use is kept in its place, unused.
bool lineInUse(TabRowRec& row, int line);

// One more line shown, up to two beyond the first; a line without a relay takes the first
// relay the row offers, and a line that would equal another line in use takes the first
// combination of relay, alarm type and notification that no other line has, so a new line never
// starts with a clash. Returns whether one was added.
bool addAlarmLine(TabRowRec& row);
// Removes line 1..2 (-1: the last one shown). The last line leaves the lines shown, with any
// unused lines before it; its values stay in the row. A line before the last is cleared in
// place (no relay), so the line after it keeps its number. Prints the new count.
void removeAlarmLine(TabRowRec& row, int line = -1);
