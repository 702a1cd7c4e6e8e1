#pragma once

#include <QString>

// What the "Connecting..." dialog tells about the search for the device: the port being tried,
// and once every port was tried without an answer, a second line naming them; no port at all
// or a port that cannot be opened is said at once. UI thread; the scan of the work loop calls it.
namespace portSearch {

// A new connection: nothing tried yet.
void start();
// The scan found no serial port.
void noPorts();
// The scan opens this port next.
void trying(const QString& portName);
// The port could not be opened, for this reason.
void openFailed(const QString& reason);
// A device answered: the search is over.
void answered();

} // namespace portSearch
