#pragma once

// Edits of all rows at once, from the transmitters tab. UI thread only.

// Every row gets the default name ("txtDefaultInputName", a space, its number), wireless ID
// "0", the first type, zone, relay, alarm type and notification, LEARN and no extra lines.
// Alarm times, RSSI, low battery and the records stay as they are.
void clearAllRows();

// Whether the wireless-ID and RSSI fields of every row take typing (the hidden edit mode).
void setRowsEditable(bool editable);

// Every record takes its row's wireless-ID text in upper case; the rows show it so, and a row
// that is not learning shows the learn state that its ID now calls for.
void takeOverTypedWiIds();
