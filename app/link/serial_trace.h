#pragma once

#include <QByteArray>
#include <QString>

// The serial trace for support: every byte sent and received, one frame a line, as
// "HH:mm:ss.zzz TX 02 07 43 ..." (scheduler clock, local time, hex bytes). Received bytes
// outside a frame get a line of their own. Each line reaches the file at once, so a trace
// survives a crash. UI thread only.
namespace serialTrace {

// Starts a trace into the file (created or emptied), ending one that runs. Throws AppError
// naming the file when it cannot be opened.
void start(const QString& path);
void stop();
bool active();
// The file of the running trace, or empty.
QString path();

// A write to the port.
void sent(const QByteArray& bytes);
// A received frame or a run of received bytes that belong to no frame.
void received(const QByteArray& bytes);

// The traces of the settings switch are kept in folder(), "<program folder>/traces", one file
// a program start, the newest keptTraces of them.
inline constexpr int keptTraces = 20;
QString folder();
// Follows the switch: starts a trace in folder() when it is on and none runs, stops the
// running one when it is off and this function started it (a trace started with start(),
// e.g. from the command line, runs on). A file that cannot be written is printed, not raised.
void followSetting();

// One line of the trace without its line break.
QString line(qint64 atMs, bool sent, const QByteArray& bytes);

} // namespace serialTrace
