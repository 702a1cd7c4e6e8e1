/*
 * Holds the senders the device layer installed and forwards each request to them. A sender that is
 * unset turns the request into a console line instead.
 */
#include "model/learn_senders.h"

#include "core/console.h"

namespace learnSenders {
namespace {

Senders _senders;

} // namespace

void install(Senders senders) {
    // A later install replaces every sender, including one left empty.
    _senders = std::move(senders);
}

void sendLearnCommand(int rowNumber) {
    if (!_senders.sendLearnCommand) {
        console::printLine(QString("No device link: learn command for row %1 not sent").arg(rowNumber));
        return;
    }
    _senders.sendLearnCommand(rowNumber);
}

void sendCommand(int code) {
    if (!_senders.sendCommand) {
        console::printLine(QString("No device link: command %1 not sent").arg(code));
        return;
    }
    _senders.sendCommand(code);
}

} // namespace learnSenders
