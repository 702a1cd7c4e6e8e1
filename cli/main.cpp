// vexo-cli: the program's core without windows, for scripting and batch work.
// Exit status: 0 success, 1 failure (one line on standard error), 2 wrong call (usage line).
#include "build_settings.h"
#include "cli/cli_command.h"
#include "cli/commands.h"
#include "core/console.h"
#include "core/error_guard.h"
#include "core/file_io.h"
#include "core/platform_services.h"
#include "core/terminal_text.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "store/history_store.h"
#include "store/site_book.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void printLineTo(FILE* stream, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stream, "%s\n", bytes.constData());
}

QString usageLine() {
    return "usage: vexo-cli [--verbose] [--technician NAME] COMMAND [ARGUMENTS]   (vexo-cli --help lists the "
           "commands)";
}

void printHelp() {
    printLineTo(stdout, "usage: vexo-cli [--verbose] [--technician NAME] COMMAND [ARGUMENTS]");
    printLineTo(stdout, "");
    printLineTo(stdout, "Commands:");
    for (const CliCommand& command : cliCommands()) {
        printLineTo(stdout, QString("  %1 %2").arg(command.name, command.usage));
        printLineTo(stdout, "      " + command.summary);
    }
    printLineTo(stdout, "");
    printLineTo(stdout, "--verbose prints the program's diagnostic lines on standard error.");
    printLineTo(stdout, "--technician NAME names the technician on the journal entries this command writes "
                        "(else the setting technician).");
    printLineTo(stdout, "--version prints the program's version.");
}

int runCommand(QStringList arguments) {
    const bool verbose = arguments.removeAll("--verbose") > 0;
    console::setSink([verbose](const QString& line) {
        if (verbose) {
            printLineTo(stderr, terminalLines(line));
        }
    });
    // A damaged history database that was set aside is named where the user looks: here.
    historyStore::damageReported() = [](const QString& message) { printWarning(message); };
    if (arguments.value(0) == "--technician") {
        if (arguments.size() < 2 || arguments.at(1).trimmed().isEmpty()) {
            throw UsageError("--technician needs a name");
        }
        siteBook::requirePlain(arguments.at(1), "technician's name");
        siteBook::nameTechnician(arguments.at(1));
        arguments.remove(0, 2);
    }
    if (arguments.isEmpty()) {
        throw UsageError("no command given");
    }
    if (arguments.first() == "--help" || arguments.first() == "-h" || arguments.first() == "help") {
        printHelp();
        return 0;
    }
    if (arguments.first() == "--version") {
        printLineTo(stdout, QString("vexo-cli %1").arg(buildSettings::programVersion));
        return 0;
    }
    const QString name = arguments.takeFirst();
    // The connection the commands decode and encode images for; a command that talks to a
    // device brings its own (LinkSession) while it runs.
    DeviceEvents events;
    Connection offline(events);
    const ScreenConnectionScope shown(offline);
    for (const CliCommand& command : cliCommands()) {
        if (command.name == name) {
            return runSyncingWithTeam(name, [&] { return command.run(arguments); });
        }
    }
    throw UsageError("unknown command " + name.toStdString());
}

// The reports (a device's, the logbook's with --report, a site's) draw text, whose fonts need a
// GUI application; they never open a window, so they run on the offscreen platform unless the
// caller chose another. Every other command makes do with a core application.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    char** command = argv + 1;
    while (command != argv + argc &&
           (std::strcmp(*command, "--verbose") == 0 || std::strcmp(*command, "--technician") == 0)) {
        command += std::strcmp(*command, "--technician") == 0 && command + 1 != argv + argc ? 2 : 1;
    }
    const bool logbookReport = command != argv + argc && std::strcmp(*command, "logbook") == 0 &&
                               std::any_of(command, argv + argc, [](const char* argument) {
                                   return std::strcmp(argument, "--report") == 0;
                               });
    const bool siteReport = command != argv + argc && std::strcmp(*command, "site") == 0 &&
                            command + 1 != argv + argc && std::strcmp(command[1], "report") == 0;
    const bool drawsText =
        logbookReport || siteReport || (command != argv + argc && std::strcmp(*command, "report") == 0);
    if (!drawsText) {
        return std::make_unique<GuardedApplication<QCoreApplication>>(argc, argv);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a runtime folder (a batch job, a service) the GUI application warns and makes one of
    // its own under the temporary folder; a private one, removed at exit, keeps standard error to
    // the program's own lines.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeFolder;
        if (runtimeFolder.isValid()) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
        }
    }
    return std::make_unique<GuardedApplication<QGuiApplication>>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    letWritesFailPastFileSizeLimit();
    const auto application = makeApplication(argc, argv);
    platform::registerDocumentsFolder(std::make_unique<platform::StandardDocumentsFolder>());

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    int status = 1;
    try {
        status = runCommand(arguments);
    } catch (const UsageError& error) {
        printLineTo(stderr, "vexo-cli: " + terminalText(QString::fromUtf8(error.what())));
        printLineTo(stderr, usageLine());
        status = 2;
    } catch (const std::exception& error) {
        // Messages quote devices, files and arguments: one line, no control character.
        printLineTo(stderr, "vexo-cli: " + terminalText(QString::fromUtf8(error.what())));
        status = 1;
    }
    standardOutput().flush();
    return status;
}
