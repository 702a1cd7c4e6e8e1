/*
 * Recognises a learn report by its code alone, so such a frame is always consumed: a bad SUM is
 * only printed, and the hook runs only when one is set.
 */
#include "link/learn_report.h"

#include "core/console.h"
#include "link/frames.h"
#include "link/work_loop.h"

bool takeLearnReport(const QByteArray& frame) {
    if (frames::codeOf(frame) != frames::CMD_LEARN_RESP) {
        return false;
    }
    console::printLine("CMD_LEARN_RESP");
    if (!frames::sumMatches(frame)) {
        console::printLine("Frame checksum is not correct, dropped: " + frames::toHex(frame));
    } else if (linkHooks::learnReportReceived()) {
        linkHooks::learnReportReceived()(frame);
    }
    return true;
}
