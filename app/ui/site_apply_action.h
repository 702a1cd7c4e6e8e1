#pragma once

#include <QString>

// "Apply the site's transmitters" for the connected device: the site's transmitter list applied
// onto the configuration the screens hold, unsaved edits included (device/site_apply.h), which
// the screens then show like an opened file: nothing is sent until a save, whose change list
// names every row that changes. An alert tells how many rows changed and were added, which transmitters
// did not fit or could not be written, and which of the site's devices the list left out.
// UI thread.

// Whether a device with transmitter slots is connected and its image was read.
bool canApplySiteTransmitters();
void applySiteTransmitters(const QString& siteName);
