#pragma once

#include <QString>

// The get-data and send-data exchanges of the work loop (Connection's members in image_exchange.cpp): the
// image moves in 64-byte blocks, each request or write followed by its answer. A write sends the blocks up to
// the device's own record (Connection::deviceRecordStart); a block that holds bytes of both is read from the
// device just before it is written, and its record bytes go back as the device holds them.
// UI thread.
// What the user is told when an identification or data answer is too short to use.
QString deviceAnswerTooShortText();

// A block answer must hold its number and all 64 bytes.
inline constexpr int blockAnswerMinLength = 68;
