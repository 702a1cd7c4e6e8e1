#pragma once

#include <QByteArray>

// Handles a learn report (CMD_LEARN_RESP) that arrived as a keep-alive answer: checks the
// reported wireless ID and hands it to the transmitters editor. Called by the work loop in
// the connected state with the whole frame, after printing "CMD_LEARN_RESP". A report for a
// position outside the device's slots, or shorter than its flags byte, changes nothing.
void handleLearnReport(const QByteArray& frame);
