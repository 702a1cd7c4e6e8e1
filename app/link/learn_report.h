#pragma once

#include <QByteArray>

// A frame taken from rxFrame: when it is a learn report, prints "CMD_LEARN_RESP", hands it to
// linkHooks::learnReportReceived (one whose SUM does not match is printed and dropped) and
// gives true; otherwise false. A report can also cross the start of a save, as the answer to
// the last keep-alive.
bool takeLearnReport(const QByteArray& frame);
