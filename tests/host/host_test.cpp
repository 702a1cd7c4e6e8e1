/*
 * Runs the built host program as a separate process and checks how it starts and exits. Started on
 * Qt's offscreen platform, it writes its settings file and keeps running until terminated. A bad
 * --simulate value makes it exit with code 2 before any window opens, and --help and --version
 * print and exit with 0. startHost sets QT_QPA_PLATFORM in a copy of the system environment, so a
 * window can open without a display.
 */
#include "test_paths.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Starts vexo_tools on the offscreen platform.
void startHost(QProcess& program, const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(testPaths::hostProgram(), arguments);
}

} // namespace

// The program starts, shows its window, keeps running and stops on request.
TEST(Host, StartsOnTheOffscreenPlatformAndRunsUntilStopped) {
    TemporaryDocuments documents;
    QProcess program;
    startHost(program);
    ASSERT_TRUE(program.waitForStarted(10000));
    // waitForFinished returning false after 3000 ms means the program is still running; if it
    // stopped early, its stderr is shown.
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(documents.settingsPath()));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

TEST(Host, RefusesABadDemoOptionBeforeOpeningTheWindow) {
    TemporaryDocuments documents;
    QProcess program;
    startHost(program, {"--simulate", "toaster"});
    ASSERT_TRUE(program.waitForFinished(10000));
    // Code 2 tells a refused option apart from the 0 that --help and --version give.
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("unknown device kind toaster"));
}

TEST(Host, HelpAndVersionAnswerAndExitWithoutAWindow) {
    struct Case {
        const char* argument;
        const char* printed;
    };
    for (const Case& c :
         {Case{"--help", "usage: vexo_tools [OPTIONS]"}, Case{"--version", "vexo_tools 1."}}) {
        QProcess program;
        // --help and --version answer before any window, so the default platform is kept.
        program.start(testPaths::hostProgram(), {c.argument}); // no display platform is needed
        ASSERT_TRUE(program.waitForFinished(10000)) << c.argument;
        EXPECT_EQ(program.exitCode(), 0) << c.argument;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.printed)) << c.argument;
    }
}
