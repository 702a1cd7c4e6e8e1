/*
 * Collects what the port search met (the port being tried, an open failure, refused ports and
 * ports where nothing answered) and turns it into the text handed to _detailShown. trying is
 * called for each port and notices the end of a round when a port comes up again; opened,
 * openFailed and refused report how that open went, and answered or start clear everything.
 * Refusals are kept per port and reason, so each is shown, and reported through _refusalReported,
 * only once.
 */
#include "link/port_search.h"

#include "i18n/i18n_manager.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

using Refusal = PortSearchRefusal;

QString accessDeniedLine(const QStringList& labels, const QString& group) {
    return I18Manager::getStringOr(
               "txtPortAccessDenied",
               "%1: permission denied. Your user account may use serial ports only as a member "
               "of the group \"%2\": run  sudo usermod -aG %2 $USER  in a terminal, then log out "
               "and log in again.")
        .arg(labels.join(", "), group);
}

QString inUseLine(const Refusal& refusal) {
    // The detail names the holder when one was found; without it the user only gets the general
    // hint.
    if (refusal.detail.isEmpty()) {
        return I18Manager::getStringOr("txtPortInUse",
                                       "%1 is in use by another program. Close that program (a "
                                       "terminal left open, for example).")
            .arg(refusal.label);
    }
    return I18Manager::getStringOr("txtPortInUseBy",
                                   "%1 is in use by another program (%2). Close that program.")
        .arg(refusal.label, refusal.detail);
}

QString missingLine(const Refusal& refusal) {
    return PortSearch::missingPortLine(refusal.name, refusal.detail);
}

QString notSerialLine(const Refusal& refusal) {
    return I18Manager::getStringOr("txtPortNotSerial", "%1 cannot be used as a serial port: %2")
        .arg(refusal.label, refusal.detail);
}

} // namespace

// The line of one refusal on its own (the command line's).
QString PortSearch::lineOf(const Refusal& refusal) {
    switch (refusal.reason) {
    case PortOpenError::Reason::AccessDenied:
        // For access refusals the detail is the group; "dialout" when none was found.
        return accessDeniedLine({refusal.label}, refusal.detail.isEmpty() ? "dialout" : refusal.detail);
    case PortOpenError::Reason::InUse:
        return inUseLine(refusal);
    case PortOpenError::Reason::Missing:
        return missingLine(refusal);
    case PortOpenError::Reason::NotSerial:
        return notSerialLine(refusal);
    }
    return {};
}

QStringList PortSearch::refusalLines() const {
    QStringList lines;
    QStringList denied;
    QString group;
    for (const Refusal& refusal : std::as_const(_refusals)) {
        if (refusal.reason == PortOpenError::Reason::AccessDenied) {
            denied << refusal.label;
            // The first non-empty group wins: ports ttyUSB0 (group dialout) and ttyACM0 (group
            // uucp) give one line for both ports that names dialout.
            if (group.isEmpty()) {
                group = refusal.detail;
            }
        }
    }
    if (!denied.isEmpty()) {
        // Access refusals share one line placed before the others, which keep their own lines in
        // the order they were met.
        lines << accessDeniedLine(denied, group.isEmpty() ? QStringLiteral("dialout") : group);
    }
    for (const Refusal& refusal : std::as_const(_refusals)) {
        if (refusal.reason != PortOpenError::Reason::AccessDenied) {
            lines << lineOf(refusal);
        }
    }
    return lines;
}

bool PortSearch::isRefused(const QString& portName) const {
    for (const Refusal& refusal : std::as_const(_refusals)) {
        if (refusal.name == portName) {
            return true;
        }
    }
    return false;
}

void PortSearch::show() const {
    QStringList lines;
    if (!_currentPort.isEmpty()) {
        lines << I18Manager::getString("txtTryingPort").arg(_currentLabel);
    }
    if (!_openFailure.isEmpty()) {
        lines << I18Manager::getString("txtPortOpenFailed").arg(_currentPort, _openFailure);
    }
    lines << refusalLines();
    if (!_silentPorts.isEmpty()) {
        lines << I18Manager::getString("txtNoDeviceAnswered").arg(_silentPorts.join(", "));
    }
    _detailShown(lines.join('\n'));
}

void PortSearch::forgetRefusal(const QString& portName) {
    _refusals.erase(std::remove_if(_refusals.begin(), _refusals.end(),
                                   [&portName](const Refusal& refusal) { return refusal.name == portName; }),
                    _refusals.end());
}

void PortSearch::start() {
    _triedThisRound.clear();
    _silentPorts.clear();
    _currentPort.clear();
    _currentLabel.clear();
    _openFailure.clear();
    _refusals.clear();
}

void PortSearch::noPorts() {
    // Clears the state first, so the no-port text replaces everything shown before.
    start();
    _detailShown(I18Manager::getString("txtNoSerialPort"));
}

void PortSearch::trying(const QString& portName, const QString& label) {
    // A port tried again closes the round: after trying A and B with A refused, trying A again
    // makes B the only silent port.
    if (_triedThisRound.contains(portName)) {
        _silentPorts.clear();
        for (const QString& tried : std::as_const(_triedThisRound)) {
            if (!isRefused(tried)) {
                _silentPorts << tried;
            }
        }
        _triedThisRound.clear();
    }
    _triedThisRound << portName;
    _currentPort = portName;
    _currentLabel = label.isEmpty() ? portName : label;
    _openFailure.clear();
    show();
}

void PortSearch::opened() {
    // A port that opens now is no longer refused; the display is redrawn only when a refusal was
    // dropped.
    if (isRefused(_currentPort)) {
        forgetRefusal(_currentPort);
        show();
    }
}

// The reason stays shown until the next trying() clears it.
void PortSearch::openFailed(const QString& reason) {
    _openFailure = reason;
    show();
}

void PortSearch::refused(const PortOpenError& error) {
    for (const Refusal& refusal : std::as_const(_refusals)) {
        // Same port and reason as before: already shown, so nothing is repeated each round.
        if (refusal.name == _currentPort && refusal.reason == error.reason()) {
            return; // said already
        }
    }
    // A new reason replaces the port's earlier refusal instead of adding a second line.
    forgetRefusal(_currentPort);
    _refusals << Refusal{_currentPort, _currentLabel, error.reason(), error.detail()};
    show();
    if (_refusalReported) {
        _refusalReported(lineOf(_refusals.last()));
    }
}

void PortSearch::answered() {
    start();
    _detailShown({});
}

QString PortSearch::missingPortLine(const QString& name, const QString& existing) {
    return I18Manager::getStringOr("txtPortMissing", "There is no port %1. The ports of this computer: %2.")
        .arg(name, existing.isEmpty() ? I18Manager::getStringOr("txtNoPortsListed", "none") : existing);
}
