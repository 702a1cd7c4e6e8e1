#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QString>

// Whole-file reading and writing for the files the user chooses (programming images, reports).

// A file that could not be read or written; the message names the path and the system's reason.
class FileError : public AppError {
public:
    using AppError::AppError;
};

// Writes through a temporary file (".NAME.XXXXXX" in the same folder) that replaces the target
// only when every write, the fsync and the close succeeded, so a failed write (full disk, file
// size limit, read-only folder) leaves an existing file as it was, no truncated one and no
// temporary file behind. The new file keeps the permissions of the one it replaces.
// FileError "path: reason" on failure.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// A file size limit (ulimit -f) then makes a write fail with an error the writers report,
// instead of ending the program with the file half written. Called once at start.
void letWritesFailPastFileSizeLimit();

// All bytes of the file; FileError when it cannot be opened or read.
QByteArray readWholeFile(const QString& path);

// The path unchanged when it ends in "." + extension exactly (case counts), else with it appended.
QString withExtension(const QString& path, const QString& extension);

// The suggested path of a file the user saves: the documents folder, the base name made safe
// (safeFileName), "." and the extension.
QString suggestedFilePath(const QString& baseName, const QString& extension);

// Whether '.' may stay in a safe name (a suggested file name) or is replaced (a name that must
// never be "." or "..", such as a folder).
enum class Dots { kept, replaced };

// The text trimmed and without NUL characters (the padding of a device's serial number), every
// other character but ASCII letters, digits, '-' and '_' (and '.' when kept) replaced by '_';
// fallback when nothing is left. So a name made of outside text never names another folder or
// a character a file system refuses.
QString safeFileName(const QString& text, const QString& fallback = QString(), Dots dots = Dots::kept);
