#pragma once

#include "test_paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// Runs vexo-cli (testPaths::cliProgram()) and collects what it printed.
struct CliResult {
    int status;
    QString out;
    QString err;
};

inline CliResult collectCli(QProcess& process) {
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline CliResult runCli(const QStringList& arguments) {
    QProcess process;
    process.start(testPaths::cliProgram(), arguments);
    process.waitForFinished(30000);
    return collectCli(process);
}

// Runs vexo-cli with the pseudo-terminal preload library (testPaths::ptyShim()), so that its
// libserialport opens pseudo-terminals, while this process goes on handling its events (a
// device it serves on a pseudo-terminal keeps answering). At most timeoutMs. extraEnvironment
// holds "NAME=VALUE" entries for the program (the preload library's VEXO_SHIM_USB; "LD_PRELOAD="
// runs it without the library).
inline CliResult runCliOnPty(const QStringList& arguments, int timeoutMs = 90000,
                             const QStringList& extraEnvironment = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", testPaths::ptyShim());
    for (const QString& entry : extraEnvironment) {
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }
    // Under the sanitizers their runtime would insist on coming first.
    const QString sanitizerOptions = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") +
                                           "verify_asan_link_order=0");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(testPaths::cliProgram(), arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return collectCli(process);
}
