#pragma once

#include "core/serial_port.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class OrderedJsonObject;
class ScreenConnectionScope;

// One device connection of the command line: chooses the ports from the options, owns the
// connection (the one the device layer acts on while the session lives), runs the program's own
// work loop on the event loop and waits for its milestones.
class LinkSession {
public:
    // Takes --port NAME, --simulate KIND[:FILE] with --sim-*, --timeout S and --trace FILE (the
    // serial trace) from arguments.
    explicit LinkSession(QStringList& arguments);
    ~LinkSession();

    // The ports the session would scan.
    static QList<SerialPortInfo> ports();

    // Connects, identifies the device and reads its image into programData. Throws
    // CommandFailure when no device answers within the time-out or the connection fails. What the
    // read could not keep on disk (its backup, a pager's log file) does not fail it: each is
    // printed as a warning and listed in readWarnings().
    void readImage();
    QStringList readWarnings() const { return _readWarnings; }
    // Writes programData to the device (and reads it back when verifyAfterWrite); returns once
    // the last block was confirmed. CommandFailure with the alert when the check failed. What the
    // write could not keep on disk (the written image) is printed as a warning and listed in
    // writeWarnings().
    void writeImage();
    QStringList writeWarnings() const { return _writeWarnings; }

    // The last alert the program raised, or empty; the alert after a read is readWarnings().
    QString alert() const;

    // After readImage: sends the chosen firmware file (firmware::loadFirmwareFile) to the
    // device's boot loader with a progress line on standard error; returns once the boot loader
    // took the last block or line. Throws CommandFailure with the reason otherwise.
    void updateFirmware();

    qint64 readMs() const { return _readMs; }         // from identification to the complete image
    qint64 writeMs() const { return _writeMs; }       // from the first block written to the last confirmed
    qint64 firmwareMs() const { return _firmwareMs; } // from the Update press to the last answer

    // {"port":…,"kind":…,"size":…,"name":…,"serial":…,"version":…,"code":…} of the connection
    // shown; callers add their own members after these.
    static OrderedJsonObject deviceJson();

    Connection& connection() { return *_connection; }

private:
    class Events;

    void runUntil(const std::function<bool()>& done, const QString& activity);
    // The problems as warning lines on standard error; an alert that only reported them is cleared.
    QStringList keepingWarnings(const QStringList& problems);

    double _timeoutS = 30;
    qint64 _readMs = 0;
    qint64 _writeMs = 0;
    qint64 _firmwareMs = 0;
    QStringList _readWarnings;
    QStringList _writeWarnings;
    std::unique_ptr<Events> _events;
    std::unique_ptr<Connection> _connection;
    std::unique_ptr<ScreenConnectionScope> _shown;
};
