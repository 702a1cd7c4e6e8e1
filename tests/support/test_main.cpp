// Test entry point: a QApplication on the offscreen platform, so every layer, screens
// included, can be tested without a display.
#include "core/error_guard.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    GuardedApplication<QApplication> application(argc, argv);
    return RUN_ALL_TESTS();
}
