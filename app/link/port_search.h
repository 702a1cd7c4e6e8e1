#pragma once

#include "core/serial_port.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the "Connecting..." dialog tells about the search for the device: the port being tried,
// ports the system refused for a reason the user can mend (no permission, held by another
// program; said once, with the remedy, for as long as it holds), and once every port was tried
// without an answer, a line naming the silent ones; no port at all or a port that cannot be
// opened is said at once. One per connection; UI thread; the scan of the work loop calls it.
// A port the system refused, and why.
struct PortSearchRefusal {
    QString name;
    QString label;
    PortOpenError::Reason reason;
    QString detail;
};

class PortSearch {
public:
    // refusalReported is called with a refusal's line the first time a port is refused for that
    // reason in a connection (the command line prints it); detailShown with the lines the
    // connecting dialog shows under its message (empty: none).
    PortSearch(std::function<void(const QString& line)> refusalReported,
               std::function<void(const QString& lines)> detailShown)
        : _refusalReported(std::move(refusalReported)), _detailShown(std::move(detailShown)) {}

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

    // There is no port of that name; existing: the ports that exist, comma-separated (may be
    // empty).
    static QString missingPortLine(const QString& name, const QString& existing);

private:
    using Refusal = PortSearchRefusal;
    static QString lineOf(const Refusal& refusal);
    QStringList refusalLines() const;
    bool isRefused(const QString& portName) const;
    void show() const;
    void forgetRefusal(const QString& portName);

    std::function<void(const QString&)> _refusalReported;
    std::function<void(const QString&)> _detailShown;
    QStringList _triedThisRound;
    QStringList _silentPorts; // every port of the last full round that opened but did not answer
    QString _currentPort;
    QString _currentLabel;
    QString _openFailure;
    QList<Refusal> _refusals; // in the order they were first seen
};
