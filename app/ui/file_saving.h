#pragma once

#include <QByteArray>
#include <QString>

// Saving a file the technician chooses. UI thread.

// The path a save suggests: the name made safe for a file name, without doubled or outer
// separators ("PG16A7001  -history" -> "PG16A7001-history"), with the extension, in the folder
// the choosers start in (the last one used, else the documents folder).
QString suggestedSaveName(const QString& name, const QString& extension);

// Asks where to save, suggesting the device's serial number, a dash and `what` (a word in the
// user's language, or empty) with the extension. The chosen path carries the extension; empty
// when the technician cancelled.
QString chooseSavePath(const char* titleKey, const QString& what, const QString& extension);
// The same with the suggested name given whole (before the extension).
QString chooseSavePathNamed(const char* titleKey, const QString& name, const QString& extension);

// Writes bytes to path atomically and says so in the window's status line. On failure tells
// the technician why (and that an older file of that name is unchanged, when there was one)
// and returns false.
bool writeChosenFile(const QString& path, const QByteArray& bytes);
