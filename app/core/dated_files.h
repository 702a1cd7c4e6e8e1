#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Folders of files named after the moment they were made ("YYYYMMDD-HHMMSS" and an
// extension), so that the name order is the time order: backups and serial traces.
namespace datedFiles {

// "20261216-152451" for a local date and time.
QString stamp(const QDateTime& when);
// The moment a name made by stamp() stands for; invalid for any other name.
QDateTime stampTime(const QString& fileName);

// File names (without folder) of the dated files with the extension, newest first; empty when
// the folder does not exist.
QStringList newestFirst(const QString& folder, const QString& extension);
// Removes all but the newest `keep` dated files with the extension.
void keepNewest(const QString& folder, const QString& extension, int keep);
// A free path in the folder for a file made at `when`: the stamp, and "-2", "-3"... when a
// file of the same second exists. The name is claimed by creating the file empty, with the
// system's create-only-if-new, so two programs never get the same one; the caller fills the file
// or removes it. Creates the folder; throws AppError when the folder or the file cannot be made.
QString freePath(const QString& folder, const QDateTime& when, const QString& extension);

} // namespace datedFiles
