#pragma once

#include "link/work_states.h"

#include <QByteArray>
#include <QString>
#include <functional>

// What a pass of the work loop asks for next.
struct LoopStep {
    enum class Kind { Pause, AtOnce, End };
    Kind kind = Kind::Pause;
    int pauseMs = 0;  // Pause: milliseconds before the next pass (a received chunk ends it early)
    QString failure;  // End: why the loop stopped without a disconnect (empty: a normal end)

    static LoopStep pause(int ms) { return {Kind::Pause, ms, {}}; }
    static LoopStep atOnce() { return {Kind::AtOnce, 0, {}}; }
    static LoopStep end(const QString& why = {}) { return {Kind::End, 0, why}; }
};

namespace communication {

// Runs the work loop: one pass per state on the UI thread, pausing stepDelay between passes.
// Only one loop runs at a time: while one runs, this only updates the redraw callback and
// the running loop takes the state as it finds it.
void doWork(std::function<void()> refresh);
bool workLoopRunning();
// Something changed the state: a pausing loop runs its next pass at the next turn.
void wakeWorkLoop();
// An answer arrived (UI thread, outside any pass): a pausing loop runs its next pass in this
// call, so the next request goes out without a turn of the event loop.
void runWaitingPassNow();

// Starts writing programData to the device, block 0 first.
void saveProgrammingData();

// The title of the link's alerts: the program's name in the current language.
QString appNameText();

// One pass for the state (the whole state table).
LoopStep handleState(SerialStates state);

} // namespace communication

// Milestones of a connection for those who wait on it without a window (the command line).
// Each may be empty. UI thread.
namespace linkEvents {
extern std::function<void()> identified;     // the device answered CMD_INIT
extern std::function<void()> blockDone;      // a block was stored or acknowledged
extern std::function<void()> imageRead;      // the whole image is in programData
extern std::function<void()> saveCompleted;  // the device confirmed the last written block
extern std::function<void(const QString&)> loopEnded; // the loop stopped; empty text after a disconnect
} // namespace linkEvents

// What the layer above the link does with what the link finished. Set once by that layer
// (which knows the image codecs); each may be empty. UI thread.
namespace linkHooks {
// The whole image is in programData: decode it and refresh the screens.
std::function<void()>& imageReceived();
// A learn report (CMD_LEARN_RESP) whose SUM matched, as the whole frame.
std::function<void(const QByteArray& frame)>& learnReportReceived();
// The device confirmed a write (and it was read back when verifyAfterWrite): programData
// holds what the device now holds.
std::function<void()>& writeConfirmed();
// A written image was read back (verifyAfterWrite): gives what the user must be told when the
// device does not hold what was written, or empty when it does.
std::function<QString(const QByteArray& written, const QByteArray& readBack)>& writeReadBack();
// A connection starts: what was known about the previous device no longer holds.
std::function<void()>& connectionChanged();
// A connection ended: the screens keep the device's image and the user's edits until the next
// connection starts, so no edit is lost unasked.
std::function<void()>& connectionEnded();
// The boot loader took the last block or line of a firmware update (before linkEvents' own).
std::function<void()>& firmwareUpdated();
} // namespace linkHooks
