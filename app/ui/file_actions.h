#pragma once

#include "device/programming.h"

#include <QString>

// The file menu's programming-file actions, through the platform's file chooser.
//
// Save ("frm_oppc"): suggests the serial number + ".bin" in the documents folder, encodes the
// screens onto a copy of programData and writes it, with the marks of the connected device, to
// the chosen path (".bin" appended unless it ends so), atomically. It writes the file only:
// programData and the device stay as they are (writing the device is the save buttons' work).
// Open ("frm_open1"): the chosen file through openProgrammingFileAt.
// Every failure shows an alert with its reason. UI thread only.
void saveProgrammingFile();
void openProgrammingFile();

// Opens a programming file (or a backup) into the connected device's screens, asking what the
// file's marks make necessary: a file of another kind or size is refused, one saved from
// another serial number asks first, a raw file whose size several kinds share asks which kind
// it came from and refuses a mismatch; then unsaved work is guarded. Nothing is sent, and no log
// file is written (only a read from the device logs a pager's events).
void openProgrammingFileAt(const QString& path);

// Connects the two actions to the file menu.
void registerFileActions();
