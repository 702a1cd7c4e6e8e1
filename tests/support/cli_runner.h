#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs vexo-cli (VEXO_CLI_PATH, defined for the test executables) and collects what it printed.
struct CliResult {
    int status;
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& arguments) {
    QProcess process;
    process.start(VEXO_CLI_PATH, arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
