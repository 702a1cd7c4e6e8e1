/*
 * Writes the trace: sent and received byte runs become timestamped hex lines in the one file held
 * in _file, each line flushed as it is written. start and stop own that file. followSetting opens
 * a dated file in the traces folder when the switch is on and records that it did so, so that only
 * such a trace is stopped when the switch goes off.
 */
#include "link/serial_trace.h"

#include "core/app_error.h"
#include "core/console.h"
#include "core/dated_files.h"
#include "core/scheduler.h"
#include "core/setting_switches.h"
#include "core/settings_file.h"

#include <QDateTime>
#include <QFile>
#include <memory>

namespace serialTrace {

namespace {

std::unique_ptr<QFile> _file;
// Whether the running trace was started by followSetting(), so the switch may end it.
bool _startedBySwitch = false;

void append(bool isSent, const QByteArray& bytes) {
    if (!_file || bytes.isEmpty()) {
        return;
    }
    const QByteArray text = (line(scheduler().nowMs(), isSent, bytes) + '\n').toLatin1();
    if (_file->write(text) != text.size() || !_file->flush()) {
        // A full disk ends the trace rather than leaving it with lines silently missing.
        console::printLine("Serial trace error: cannot write " + _file->fileName() + ": " +
                           _file->errorString() + "; the trace ends here");
        stop();
    }
}

} // namespace

void start(const QString& filePath) {
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        throw AppError("cannot write the serial trace " + filePath + ": " + file->errorString());
    }
    // Assigning over a running trace destroys its QFile, which closes that file.
    _file = std::move(file);
    _startedBySwitch = false;
}

void stop() {
    _file.reset();
    _startedBySwitch = false;
}

bool active() {
    return _file != nullptr;
}

QString path() {
    return _file ? _file->fileName() : QString();
}

void sent(const QByteArray& bytes) {
    append(true, bytes);
}

void received(const QByteArray& bytes) {
    append(false, bytes);
}

QString folder() {
    const QString programFolder = settingsFile::programFolderPath();
    return programFolder.isEmpty() ? QString() : programFolder + "/traces";
}

void followSetting() {
    if (!settingSwitches::isOn(settingSwitches::serialTrace)) {
        if (_startedBySwitch) {
            stop();
        }
        return;
    }
    if (active() || folder().isEmpty()) {
        return;
    }
    // path is set before start, so a start that throws leaves the claimed name for the catch to
    // remove; a throw from keepNewest after a successful start keeps the running file.
    QString path;
    try {
        path = datedFiles::freePath(folder(), scheduler().now(), "txt");
        start(path);
        _startedBySwitch = true;
        datedFiles::keepNewest(folder(), "txt", keptTraces);
    } catch (const AppError& error) {
        if (!active() && !path.isEmpty()) {
            QFile::remove(path); // claimed, never written
        }
        console::printLine(QString("Serial trace error: ") + error.what());
    }
}

QString line(qint64 atMs, bool isSent, const QByteArray& bytes) {
    // Local time of day only, then the bytes as upper-case hex separated by spaces: sent bytes
    // 0x02 0x41 end the line as "TX 02 41".
    return QDateTime::fromMSecsSinceEpoch(atMs).toString(QStringLiteral("HH:mm:ss.zzz")) +
           (isSent ? QStringLiteral(" TX ") : QStringLiteral(" RX ")) +
           QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace serialTrace
