#include "link/learn_report.h"

void handleLearnReport(const QByteArray& /*frame*/) {
    // Filled in with the wireless-ID checks of the transmitters editor.
}
