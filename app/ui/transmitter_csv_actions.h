#pragma once

#include <QString>

class AppError;

// The file menu's transmitter lists as CSV, through the platform's file chooser. UI thread.
//
// Export: suggests the serial number + "-transmitters.csv" in the documents folder and writes the
// connected device's transmitter rows there (".csv" appended unless it ends so), atomically.
// Import: reads the chosen file into the rows it names and refreshes the window; nothing is
// sent until a save, and a file with any fault changes nothing. Every failure shows an alert
// with its reason (for a faulty file, the line and column); a successful import says how many
// rows it replaced. Both do nothing for a kind without a transmitter list.
void exportTransmittersCsv();
void importTransmittersCsv();
// The alert text of a file import refused for error: its reason, then that nothing changed.
QString csvImportFailure(const AppError& error);
