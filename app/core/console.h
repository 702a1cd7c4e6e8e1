#pragma once

#include <QString>
#include <functional>

// Diagnostic lines on standard output: plain text, no levels, no time stamps.
namespace console {

void printLine(const QString& line);

// Replaces the output (tests capture lines with it); an empty function restores standard output.
void setSink(std::function<void(const QString&)> sink);

} // namespace console
