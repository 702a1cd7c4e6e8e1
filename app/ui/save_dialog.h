#pragma once

#include <functional>

class QWidget;
class ProgressDialog;

// Opens the "Saving data..." dialog over the window ("Saving data. Please wait..." at 0 %,
// "Done!" at the end) and keeps it in mainDialogs::saveProgressDialog.
ProgressDialog* showSaveDialog(QWidget* context);

// What every save button does: when the image of a connected device has been read completely,
// shows the changes the save would write (unless switched off) and, on "Write", opens the
// saving dialog and runs the encoder, which stores the screens into programData and starts
// sending it; an encoder that stored nothing (it showed why) closes the dialog again. Without
// such a device it shows an alert instead, so no dialog waits for a write that never starts.
// Returns whether the send was started or waits for the technician's "Write".
bool saveWithProgress(QWidget* context, const std::function<bool()>& encoder);

// The image has been read completely and the work loop is running.
bool deviceReadyForSave();
