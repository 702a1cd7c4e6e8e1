/*
 * Checks that errorGuard::run reports an escaping exception as four console lines and returns
 * false, and returns true when nothing is thrown. Also checks that an exception from a timer
 * callback is printed while later queued events still run.
 */
#include "core/app_error.h"
#include "core/error_guard.h"
#include "test_support.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(ErrorGuard, PrintsFourLinesAndCarriesOn) {
    ConsoleCapture console;
    const bool completed = errorGuard::run([] { throw AppError("the device said no"); });

    EXPECT_FALSE(completed);
    ASSERT_EQ(console.lines().size(), 4);
    // The header text, the 32 dashes and the double space after each colon are matched exactly.
    EXPECT_EQ(console.lines()[0], "Error FROM OUT_SIDE FRAMEWORK ");
    EXPECT_EQ(console.lines()[1], QString(32, '-'));
    EXPECT_EQ(console.lines()[2], "Error :  the device said no");
    EXPECT_TRUE(console.lines()[3].startsWith("StackTrace :  "));
    EXPECT_GT(console.lines()[3].size(), QString("StackTrace :  ").size()) << "the trace is not empty";

    EXPECT_TRUE(errorGuard::run([] {}));
}

TEST(ErrorGuard, AnErrorInAnEventHandlerNeverLeavesTheEventLoop) {
    ConsoleCapture console;
    bool laterEventRan = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("thrown inside the event loop"); });
    QTimer::singleShot(0, [&] { laterEventRan = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(console.contains("Error :  thrown inside the event loop"));
    EXPECT_TRUE(laterEventRan);
}
