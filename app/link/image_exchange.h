#pragma once

#include "link/work_loop.h"

// The get-data and send-data exchanges of the work loop: the image moves in 64-byte blocks,
// each request or write followed by its answer. UI thread.
namespace communication {

LoopStep requestBlock();          // COMSTATE_REQ_GET_DATA
LoopStep waitForBlock();          // COMSTATE_WAIT_GET_DATA
LoopStep sendBlock();             // COMSTATE_SEND_DATA
LoopStep waitForAcknowledgement(); // COMSTATE_WAIT_SEND_DATA

// A read that starts after identification is a plain read, never a read back of a write
// that a lost connection cut short.
void abandonReadBack();

// What the user is told when an identification or data answer is too short to use.
QString deviceAnswerTooShortText();

// A block answer must hold its number and all 64 bytes.
inline constexpr int blockAnswerMinLength = 68;

} // namespace communication
