/*
 * Times a whole operation against _limitMs and restarts only when the reported progress passes the
 * highest part seen so far. begin sets the operation and zeroes progress, answered moves it
 * forward, and overdueText, polled by the caller, turns an expired clock into a message naming the
 * part still awaited.
 */
#include "link/operation_clock.h"

#include "core/scheduler.h"
#include "i18n/i18n_manager.h"

QString OperationClock::seconds() const {
    // The limit in seconds for the messages: 30000 gives "30", 2500 gives "2.5".
    return QString::number(static_cast<double>(_limitMs) / 1000.0);
}

void OperationClock::begin(Operation operation) {
    _running = operation;
    _sinceMs = scheduler().nowMs();
    _awaited = 0;
}

void OperationClock::answered(int awaited) {
    // Equal or lower counts are repeats: after answered(4), a call of answered(4) or answered(3)
    // leaves the clock running from the earlier time.
    if (_running == Operation::none || awaited <= _awaited) {
        return;
    }
    _awaited = awaited;
    _sinceMs = scheduler().nowMs();
}

QString OperationClock::overdueText() const {
    // Reaching the limit exactly still counts as in time; the message comes only once strictly
    // more has passed.
    if (_running == Operation::none || scheduler().nowMs() - _sinceMs <= _limitMs) {
        return {};
    }
    switch (_running) {
    case Operation::read:
        return I18Manager::getStringOr("txtReadBlockMissing",
                                       "The device did not send block %1 of its data within %2 s, so the "
                                       "reading was stopped. Connect again; if this happens again, check the "
                                       "device.")
            .arg(_awaited)
            .arg(seconds());
    case Operation::write:
        return I18Manager::getStringOr("txtWriteBlockMissing",
                                       "The device did not confirm block %1 of the data within %2 s. The "
                                       "configuration may not have been stored; connect again and save once "
                                       "more.")
            .arg(_awaited)
            .arg(seconds());
    case Operation::readBack:
        return I18Manager::getStringOr(
                   "txtReadBackBlockMissing",
                   "The device did not send back block %1 of the written data within %2 s, "
                   "so they could not be checked. Connect again and save once more.")
            .arg(_awaited)
            .arg(seconds());
    // The firmware texts count parts from one: after answered(2), a read names block 2 but a
    // firmware update names block 3.
    case Operation::firmwareBlocks:
        return I18Manager::getStringOr(
                   "txtFirmwareBlockMissing",
                   "The device did not acknowledge block %1 of the firmware within %2 s. "
                   "The firmware update did not finish; the device must be updated again: "
                   "connect it and repeat the update.")
            .arg(_awaited + 1)
            .arg(seconds());
    case Operation::firmwareLines:
        return I18Manager::getStringOr(
                   "txtFirmwareLineMissing",
                   "The device did not acknowledge line %1 of the firmware within %2 s. "
                   "The firmware update did not finish; the device must be updated again: "
                   "connect it and repeat the update.")
            .arg(_awaited + 1)
            .arg(seconds());
    // Unreachable after the check at the top; listed so that the switch covers every value.
    case Operation::none:
        break;
    }
    return {};
}
