#pragma once

#include <QString>

// The folder in which the file choosers start: the folder of the file last opened or saved
// (kept in the settings file as "lastFolder"), else the documents folder. UI thread.
namespace recentFolder {

// The last folder used while it still exists; the documents folder otherwise (empty when the
// platform knows none).
QString start();

// Keeps the folder of a file the user chose to open or to save; an empty path changes nothing.
void remember(const QString& chosenFile);

} // namespace recentFolder
