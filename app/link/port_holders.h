#pragma once

#include <QString>
#include <QStringList>

// Who holds a serial port, and who may open it: what the machine tells through lock files,
// /proc and the device file's owner. Plain POSIX/Linux calls; any thread. Every function gives
// an empty text when it cannot tell.
namespace portHolders {

// The program that holds a UUCP lock file ("LCK..ttyUSB0", the process number inside) for the
// port in one of the folders, when that process still runs and is not this one. Terminal
// programs such as minicom and cu lock ports this way.
QString lockFileHolder(const QString& portName,
                       const QStringList& lockFolders = {QStringLiteral("/run/lock"),
                                                         QStringLiteral("/var/lock")});

// Takes an exclusive flock() lock on the open device, kept until the descriptor closes, as
// picocom, tio and pyserial do. False when another open of the device holds one; holder then
// names its program when /proc/locks tells (else stays empty). A system without flock on the
// device counts as locked.
bool lockPort(int descriptor, const QString& portName, QString& holder);

// The group whose members may open the device file ("dialout" on Debian); "dialout" when the
// file's group grants nothing or cannot be read.
QString accessGroup(const QString& portName);

// The command name of a running process, from /proc/PID/comm.
QString programName(long long pid);

} // namespace portHolders
