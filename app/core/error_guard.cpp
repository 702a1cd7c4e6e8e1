/*
 * Prints an exception that reached the guard as a fixed four-line report through
 * console::printLine, then lets the program carry on.
 */
#include "core/error_guard.h"

#include "core/app_error.h"
#include "core/console.h"

namespace errorGuard {
namespace {

void printReport(const QString& error, const QString& stackTrace) {
    console::printLine("Error FROM OUT_SIDE FRAMEWORK ");
    console::printLine(QString(32, '-'));
    console::printLine("Error :  " + error);
    console::printLine("StackTrace :  " + stackTrace);
}

} // namespace

void report(const std::exception& error) {
    const auto* appError = dynamic_cast<const AppError*>(&error);
    // An AppError carries the stack where it was made; any other exception gets the stack at the
    // point where it is reported.
    printReport(QString::fromUtf8(error.what()), appError ? appError->stackTrace() : currentStackTrace(2));
}

void reportUnknown() {
    printReport("unknown error", currentStackTrace(2));
}

bool run(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        reportUnknown();
    }
    return false;
}

} // namespace errorGuard
