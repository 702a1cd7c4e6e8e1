#include "link/port_search.h"

#include "core/user_dialogs.h"
#include "i18n/i18n_manager.h"

#include <QStringList>

namespace portSearch {

namespace {

QStringList _triedThisRound;
QStringList _silentPorts; // every port of the last full round, none of which answered
QString _currentPort;
QString _openFailure;

void show() {
    QStringList lines;
    if (!_currentPort.isEmpty()) {
        lines << I18Manager::getString("txtTryingPort").arg(_currentPort);
    }
    if (!_openFailure.isEmpty()) {
        lines << I18Manager::getString("txtPortOpenFailed").arg(_currentPort, _openFailure);
    }
    if (!_silentPorts.isEmpty()) {
        lines << I18Manager::getString("txtNoDeviceAnswered").arg(_silentPorts.join(", "));
    }
    userDialogs().setLoaderDetail(lines.join('\n'));
}

} // namespace

void start() {
    _triedThisRound.clear();
    _silentPorts.clear();
    _currentPort.clear();
    _openFailure.clear();
}

void noPorts() {
    start();
    userDialogs().setLoaderDetail(I18Manager::getString("txtNoSerialPort"));
}

void trying(const QString& portName) {
    if (_triedThisRound.contains(portName)) {
        _silentPorts = _triedThisRound;
        _triedThisRound.clear();
    }
    _triedThisRound << portName;
    _currentPort = portName;
    _openFailure.clear();
    show();
}

void openFailed(const QString& reason) {
    _openFailure = reason;
    show();
}

void answered() {
    start();
    userDialogs().setLoaderDetail({});
}

} // namespace portSearch
