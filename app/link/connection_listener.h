#pragma once

#include "core/console.h"

#include <QByteArray>
#include <QString>

// What a connection tells the layer above it. Given to the connection when it is made; every
// method has an empty default, so a listener overrides only what it waits for. Where several
// parties need the events, their owner composes them into one listener. UI thread.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;

    // A connection starts: what was known about the previous device no longer holds.
    virtual void connectionChanged() {}
    // The device answered the identification (CMD_INIT); its facts are set.
    virtual void identified() {}
    // A block was stored or acknowledged.
    virtual void blockDone() {}
    // The whole image is in programData: decode it and refresh the screens.
    virtual void imageReceived() {}
    // After imageReceived: the read is complete (for those who wait on it).
    virtual void imageRead() {}
    // A written image was read back (verifyAfterWrite): what the user must be told when the
    // device does not hold what was written, or empty when it does.
    virtual QString writeReadBack(const QByteArray& written, const QByteArray& readBack) {
        (void)written;
        (void)readBack;
        return {};
    }
    // The device confirmed a write (and it was read back when verifyAfterWrite): programData
    // holds what the device now holds.
    virtual void writeConfirmed() {}
    // After writeConfirmed and the save dialog: the save is complete.
    virtual void saveCompleted() {}
    // A learn report (CMD_LEARN_RESP) whose SUM matched, as the whole frame.
    virtual void learnReportReceived(const QByteArray& frame) { (void)frame; }
    // A connection ended: the screens keep the device's image and the user's edits until the
    // next connection starts, so no edit is lost unasked.
    virtual void connectionEnded() {}
    // The boot loader took the last block or line of a firmware update.
    virtual void firmwareUpdated() {}
    // The work loop stopped; empty text after a disconnect, else why.
    virtual void loopEnded(const QString& failure) { (void)failure; }
    // A port was refused for a reason the user can mend, the first time in this connection,
    // as the line the search shows.
    virtual void portRefused(const QString& line) { (void)line; }

    // What the user follows of the work; the layer above shows it (the window in its dialogs).
    // A problem that ended the work, titled with the program's name; by default a console line.
    virtual void alert(const QString& title, const QString& message) {
        console::printLine(title + ": " + message);
    }
    // The "Connecting..." dialog while the device is searched for and its image read: whether it
    // is open, its message, its progress 0..100, the lines about the port search (empty text
    // removes them), its end.
    virtual bool isLoaderShowing() const { return false; }
    virtual void setLoaderMessage(const QString& message) { (void)message; }
    virtual void setLoaderProgress(int percent) { (void)percent; }
    virtual void setLoaderDetail(const QString& detail) { (void)detail; }
    virtual void closeLoader() {}
    // The "Saving data..." dialog while the image is written: whether it is open, its progress
    // 0..100, its end (completed: the device confirmed the last block).
    virtual bool isSaveDialogShowing() const { return false; }
    virtual void setSaveProgress(int percent) { (void)percent; }
    virtual void closeSaveDialog(bool completed) { (void)completed; }
};
