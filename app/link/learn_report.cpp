#include "link/learn_report.h"

#include "core/console.h"
#include "link/communication.h"
#include "link/frames.h"
#include "link/work_loop.h"

bool takeLearnReport(const QByteArray& frame) {
    if (frames::codeOf(frame) != frames::CMD_LEARN_RESP) {
        return false;
    }
    console::printLine("CMD_LEARN_RESP");
    if (communication::frameSumAccepted(frame) && linkHooks::learnReportReceived()) {
        linkHooks::learnReportReceived()(frame);
    }
    return true;
}
