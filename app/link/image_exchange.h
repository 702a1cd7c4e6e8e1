#pragma once

#include "link/work_loop.h"

// The get-data and send-data exchanges of the work loop: the image moves in 64-byte blocks,
// each request or write followed by its answer. A write sends the blocks up to the device's own
// record (communication::deviceRecordStart); a block that holds bytes of both is read from the
// device just before it is written, and its record bytes go back as the device holds them.
// UI thread.
namespace communication {

LoopStep requestBlock();          // COMSTATE_REQ_GET_DATA
LoopStep waitForBlock();          // COMSTATE_WAIT_GET_DATA
LoopStep sendBlock();             // COMSTATE_SEND_DATA
LoopStep waitForAcknowledgement(); // COMSTATE_WAIT_SEND_DATA

// Whole blocks a write of programData sends: blocks 0.. up to the last one holding a byte before
// the device's own record (a pager's logbook is never sent back, so events it logged since the
// read stay on it).
int blocksToWrite();

// A save starts: no block of an earlier write is carried over.
void beginWrite();

// A read that starts after identification is a plain read, never a read back of a write
// that a lost connection cut short.
void abandonReadBack();
// A new device answered: nothing it repeated before counts.
void forgetRepeatedAnswers();

// What the user is told when an identification or data answer is too short to use.
QString deviceAnswerTooShortText();

// A block answer must hold its number and all 64 bytes.
inline constexpr int blockAnswerMinLength = 68;

} // namespace communication
