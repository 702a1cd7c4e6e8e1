#pragma once

#include "core/serial_port.h"

#include <QString>
#include <functional>

// What the "Connecting..." dialog tells about the search for the device: the port being tried,
// ports the system refused for a reason the user can mend (no permission, held by another
// program; said once, with the remedy, for as long as it holds), and once every port was tried
// without an answer, a line naming the silent ones; no port at all or a port that cannot be
// opened is said at once. UI thread; the scan of the work loop calls it.
namespace portSearch {

// A new connection: nothing tried yet.
void start();
// The scan found no serial port.
void noPorts();
// The scan opens this port next; label is how the user knows it (portLabel).
void trying(const QString& portName, const QString& label);
// The port being tried opened.
void opened();
// The port could not be opened, for this reason.
void openFailed(const QString& reason);
// The system refused the port being tried for a reason the user can mend.
void refused(const PortOpenError& error);
// A device answered: the search is over.
void answered();

// There is no port of that name; existing: the ports that exist, comma-separated (may be empty).
QString missingPortLine(const QString& name, const QString& existing);
// Called with a refusal's line the first time a port is refused for that reason in a
// connection (the command line prints it). May be empty.
std::function<void(const QString& line)>& refusalReported();

} // namespace portSearch
