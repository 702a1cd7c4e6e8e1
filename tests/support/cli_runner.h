#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// Runs vexo-cli (VEXO_CLI_PATH, defined for the test executables) and collects what it printed.
struct CliResult {
    int status;
    QString out;
    QString err;
};

inline CliResult collectCli(QProcess& process) {
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

inline CliResult runCli(const QStringList& arguments) {
    QProcess process;
    process.start(VEXO_CLI_PATH, arguments);
    process.waitForFinished(30000);
    return collectCli(process);
}

// Runs vexo-cli with the pseudo-terminal preload library (VEXO_PTY_SHIM_PATH), so that its
// libserialport opens pseudo-terminals, while this process goes on handling its events (a
// device it serves on a pseudo-terminal keeps answering). At most timeoutMs.
inline CliResult runCliOnPty(const QStringList& arguments, int timeoutMs = 90000) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", VEXO_PTY_SHIM_PATH);
    // Under the sanitizers their runtime would insist on coming first.
    const QString sanitizerOptions = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") +
                                           "verify_asan_link_order=0");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(VEXO_CLI_PATH, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return collectCli(process);
}
