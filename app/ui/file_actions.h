#pragma once

// The file menu's programming-file actions, through the platform's file chooser.
//
// Save ("frm_oppc"): suggests the serial number + ".bin" in the documents folder, encodes the
// screens with the connected kind's encoder (which also sends the image to the device) and writes
// exactly programData to the chosen path (".bin" appended unless it ends so), atomically.
// Open ("frm_open1"): reads the chosen file; one whose length is not the connected kind's image
// size changes nothing; otherwise it becomes programData, is decoded and shown; nothing is sent.
// Every failure shows an alert with its reason. UI thread only.
void saveProgrammingFile();
void openProgrammingFile();

// Connects the two actions to the file menu.
void registerFileActions();
