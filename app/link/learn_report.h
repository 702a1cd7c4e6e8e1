#pragma once

#include <QByteArray>

// Handles a learn report (CMD_LEARN_RESP) that arrived as a keep-alive answer: checks the
// reported wireless ID and hands it to the transmitters editor. Called by the work loop in
// the connected state with the whole frame, after printing "CMD_LEARN_RESP". A report for a
// position outside the device's slots, or shorter than its flags byte, changes nothing.
void handleLearnReport(const QByteArray& frame);

// A frame taken from rxFrame: when it is a learn report, prints "CMD_LEARN_RESP", handles it
// (one whose SUM does not match is printed and dropped) and gives true; otherwise false. A
// report can also cross the start of a save, as the answer to the last keep-alive.
bool takeLearnReport(const QByteArray& frame);
