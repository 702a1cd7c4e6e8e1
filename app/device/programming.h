#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The sequences that join the image codecs and the device link: after a read (decode, then
// refresh) and on a save (encode, check, then send). UI thread.

// What the last read from the device kept on disk. A read that could not write its backup or
// its log file still succeeds: `problems` tells the user (the window shows them in one alert
// after the read; the command line names them as warnings).
struct ReadKeeping {
    QString backupPath;   // the backup written; empty when it could not be written
    QString logFilePath;  // the log file that holds the pager's events; empty when none does
    QStringList problems; // what could not be written, as the user's texts
};
const ReadKeeping& lastReadKeeping();

// What the last confirmed write could not keep on disk (the written image as the device's latest
// backup), as the user's texts; the window shows them in one alert after the write.
const QStringList& lastWriteProblems();

// Empty when a whole backup of what the connected device holds now exists and reads back;
// otherwise the user's text saying why nothing is written. Every route that writes an image asks
// first: the window's save (saveWithProgress, before the change list) and `vexo-cli write`.
QString writeRefusal();

// Decodes a complete programming image, by the identified device kind, into the transmitter
// records and the settings values of the device's settings page. Run when the last block has
// been read, and when an image file or a backup is opened. Never adds to a log file: only a read
// from the device records a pager's logbook. A kind without a codec changes nothing. It fills
// the rows from the records and keeps the decoded image as the base that saves edit in place.
void displayProgramming(const QByteArray& data);

// The rows filled from the records, then the image and what the screens now hold kept as the
// base of in-place saves: a save writes only the fields whose values differ from these.
// Called by displayProgramming; again by a caller that changed the records after it.
void captureEditBaseline(const QByteArray& decoded);

// Opens an image like a programming file: programData becomes the image, which is decoded as
// the connected kind and shown; nothing is sent until a save, and the connected pager's log file
// is left alone (the file may come from another pager). AppError when its size is not that of
// the connected device's image (programData then stays as it was).
void openProgrammingImage(const QByteArray& image);

// The image just opened came from this file: when it is one of the backups (backups.h), the
// next confirmed write is journaled as a restore. A read, another opened image or a new
// connection forgets it.
void noteOpenedFile(const QString& path);

// Whether the connected kind has an encoder for the save buttons.
bool canSaveProgramming();
// The encoder of the save buttons for the connected kind: rows and settings into programData,
// then saveProgrammingData. A value that cannot be stored shows an alert naming it;
// programData stays as it was and nothing is sent. Returns whether the image was stored and sent.
bool saveProgrammingFromScreens();
// The screens encoded onto programData, for a file: programData, the records and the device
// stay as they are and nothing is sent. InputError naming a value that cannot be stored.
QByteArray imageFromScreens();
// Writes the rows' transmitters into programData for the connected kind (after a learn);
// nothing is sent. A row that cannot be stored shows an alert and leaves programData as it was.
bool storeTransmittersFromScreens();

// The two above by the names the receiver and pager screens use (each serves the connected kind).
bool readReceiverWiFromScreen();
bool readReceiverProgrammingFromScreen();
bool readPagerProgrammingFromScreen();
