// Test entry point: a QApplication on the offscreen platform, so every layer, screens
// included, can be tested without a display.
#include "core/error_guard.h"
#include "device/screen_connection.h"
#include "link/connection.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A team database of the machine's user is never the tests': each test that wants one names
    // its own server.
    qunsetenv("VEXO_DATABASE");
    ::testing::InitGoogleTest(&argc, argv);
    GuardedApplication<QApplication> application(argc, argv);
    // The connection the screens show until a test's window or session brings its own.
    DeviceEvents events;
    Connection connection(events);
    const ScreenConnectionScope shown(connection);
    return RUN_ALL_TESTS();
}
