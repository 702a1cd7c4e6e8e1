/*
 * Turns what a read, write or read-back had done when its connection ended into the alert's text.
 * note keeps the operation with its done and whole block counts. take returns the matching message
 * once and clears it. Every text comes from I18Manager with an English fallback. Both write
 * messages end with advice on keeping the screens' edits.
 */
#include "link/ended_work.h"

#include "i18n/i18n_manager.h"

#include <optional>
#include <utility>

namespace {

// This is the shared tail of both write messages. Whether or not any block reached the device, the
// user's edits now exist only on the screens.
QString keepChangesText() {
    return I18Manager::getStringOr(
        "txtEndedKeepChanges",
        "The screens still hold your changes. To keep them, save them to a file (File > "
        "Save as...), connect again, open the file and save.");
}

} // namespace

void EndedWork::note(OperationClock::Operation running, int done, int whole) {
    using Operation = OperationClock::Operation;
    switch (running) {
    case Operation::read:
    case Operation::write:
    case Operation::readBack:
        // A later note replaces an earlier one. A firmware update or no operation leaves whatever
        // was noted before untouched rather than clearing it.
        _noted = Snapshot{running, done, whole};
        break;
    default:
        break; // a firmware update says what it left itself
    }
}

QString EndedWork::take() {
    using Operation = OperationClock::Operation;
    // exchange clears the snapshot as it reads it, so a second take returns empty text until note
    // runs again.
    const std::optional<Snapshot> noted = std::exchange(_noted, std::nullopt);
    if (!noted) {
        return {};
    }
    switch (noted->operation) {
    case Operation::read:
        return I18Manager::getStringOr(
                   "txtEndedDuringRead",
                   "%1 of %2 blocks of the configuration had been read. Nothing was written to "
                   "the device. Connect again to read it.")
            .arg(noted->done)
            .arg(noted->whole);
    case Operation::write:
        // done is 0 when the write ended before its first block was confirmed, for example 0 of
        // 40. The device then still holds its old image.
        if (noted->done == 0) {
            return I18Manager::getStringOr("txtEndedBeforeWriting",
                                           "No block had been written: the device holds its configuration as "
                                           "before.") +
                   ' ' + keepChangesText();
        }
        return I18Manager::getStringOr(
                   "txtEndedDuringWrite",
                   "%1 of %2 blocks had been written: the device may now hold a partly written "
                   "configuration.")
                   .arg(noted->done)
                   .arg(noted->whole) +
               ' ' + keepChangesText();
    // A read-back only runs after the whole write, so whole counts both the blocks written and
    // those left unchecked.
    case Operation::readBack:
        return I18Manager::getStringOr(
                   "txtEndedDuringReadBack",
                   "All %1 blocks had been written, but they were not all read back, so they "
                   "were not checked. Connect again: the read shows what the device holds.")
            .arg(noted->whole);
    default:
        return {};
    }
}
