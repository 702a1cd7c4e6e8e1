#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The log file of a pager: UTF-8 lines, each ending in a line feed, in the program folder.
// UI thread.

// "<serial>.log" from the trimmed serial number with every character but letters, digits, '-'
// and '_' replaced by '_'; "pager.log" when that leaves nothing. Never names a path.
QString logFileName(const QString& serialNumber);
// The file's full path in the program folder; empty when there is no documents folder.
QString logFilePath(const QString& fileName);

// Appends the lines that are new: the longest run at the start of lines that equals the
// file's last lines is skipped, so reading the same logbook again appends nothing and a
// logbook that grew or wrapped appends its new tail. Creates the folder and the file when
// missing. Returns false, after a console line, when the file cannot be written.
bool appendLogFile(const QStringList& lines, const QString& fileName);

// Reads the file into logbook::logbookCells, five cells per line: "OK", or "NOK" after
// "Couldn't read file" with the cells as they were. A missing file gives five empty cells.
QString displayLog(const QString& fileName);

// The cells of the file's text (empty lines skipped).
QStringList cellsOfLogText(const QString& text);

// Decodes the logbook of a pager image, appends its new lines to the serial number's log file
// and reloads the cells from that file.
void displayLogInformation(const QByteArray& image, const QString& serialNumber, int transmitterCount);
