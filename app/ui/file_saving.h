#pragma once

#include <QByteArray>
#include <QString>

// Saving a file the technician chooses. UI thread.

// Asks where to save, suggesting the device's serial number followed by nameSuffix and the
// extension in the documents folder. The chosen path carries the extension; empty when the
// technician cancelled.
QString chooseSavePath(const char* titleKey, const QString& nameSuffix, const QString& extension);
// The same with the suggested name given whole (before the extension).
QString chooseSavePathNamed(const char* titleKey, const QString& name, const QString& extension);

// Writes bytes to path atomically. On failure tells the technician why and returns false.
bool writeChosenFile(const QString& path, const QByteArray& bytes);
