#pragma once

#include <QByteArray>

// Handles a learn report (CMD_LEARN_RESP) that arrived as a keep-alive answer: checks the
// reported wireless ID by the connected kind's rules and hands it to the transmitters editor.
// A report for a position outside the kind's slots (1..count), or
// shorter than its flags byte, changes nothing. UI thread.
void handleLearnReport(const QByteArray& frame);
