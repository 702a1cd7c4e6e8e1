#pragma once

#include <functional>

// What the transmitters editor asks of the device link, which lies above it. The device layer
// installs senders to the connection that starts; until then each request only prints a console
// line. UI thread only.
namespace learnSenders {

struct Senders {
    std::function<void(int rowNumber)> sendLearnCommand; // CMD_LEARN for row 1..128
    std::function<void(int code)> sendCommand;           // a plain command frame (CMD_LEARN_STOP ...)
};

void install(Senders senders);

void sendLearnCommand(int rowNumber);
void sendCommand(int code);

// Code of the command that stops learning.
inline constexpr int learnStopCode = 80; // 'P'

} // namespace learnSenders
