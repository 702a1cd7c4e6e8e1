#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <stdexcept>

// A wrong call: the program prints the usage line and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Any other failure: a one-line message on standard error and exit status 1.
class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliCommand {
    QString name;
    QString usage; // arguments after the command name
    QString summary;
    // Takes the arguments after the command name; gives the exit status.
    std::function<int(const QStringList& arguments)> run;
};

// Every command of vexo-cli, in the order --help lists them.
const QList<CliCommand>& cliCommands();

// Removes "--name VALUE" from arguments and gives VALUE, or fallback when absent.
QString takeOption(QStringList& arguments, const QString& name, const QString& fallback = {});

// Removes "--kind KIND" (a name as --simulate takes it, or a code) and gives the kind's
// identification code; UsageError when it is missing or unknown.
int takeKindOption(QStringList& arguments);

// Removes "--language NAME" and loads that language, else the stored one, else English, and
// builds the choice lists in it. Every command that shows a language text, a choice or a message
// of the program's core loads its language this way before it starts; a command that reads a
// device thereby records a pager's logbook in the log file in that language, as the window does.
void loadLanguageOption(QStringList& arguments);

// UsageError naming the first argument when any is left over.
void refuseRest(const QStringList& arguments);

// "warning: " and the message on standard error, control characters shown as \xNN.
void printWarning(const QString& message);

// Standard output as UTF-8 text.
QTextStream& standardOutput();
// CSV text on standard output, its byte-order mark kept and every control character of a field
// shown as \xNN (core/terminal_text.h); the CRLF line ends stay.
void printCsv(const QByteArray& csv);
