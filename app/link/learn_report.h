#pragma once

#include <QByteArray>

// Handles a learn report (CMD_LEARN_RESP) that arrived as a keep-alive answer: checks the
// reported wireless ID and hands it to the transmitters editor. Called by the work loop in
// the connected state with the whole frame.
void handleLearnReport(const QByteArray& frame);
