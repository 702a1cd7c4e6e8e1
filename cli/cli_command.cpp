/*
 * Shared helpers of the command-line commands: option parsing that removes what it reads from the
 * argument list, language loading, and output to standard output and standard error with control
 * characters made visible.
 */
#include "cli/cli_command.h"

#include "core/settings_file.h"
#include "core/terminal_text.h"
#include "i18n/i18n_manager.h"
#include "model/choice_maps.h"
#include "sim/default_images.h"

#include <QStringDecoder>
#include <cstdio>

QString takeOption(QStringList& arguments, const QString& name, const QString& fallback) {
    // Only the first occurrence is taken, and the next argument is its value even if it starts
    // with --; for ["a", "--kind", "pager"] the result is "pager" and arguments become ["a"].
    const int index = arguments.indexOf(name);
    if (index < 0) {
        return fallback;
    }
    if (index + 1 >= arguments.size()) {
        throw UsageError(name.toStdString() + " needs a value");
    }
    const QString value = arguments.at(index + 1);
    arguments.remove(index, 2);
    return value;
}

int takeKindOption(QStringList& arguments) {
    const QString kind = takeOption(arguments, "--kind");
    // An explicitly empty value counts as missing.
    if (kind.isEmpty()) {
        throw UsageError("--kind is needed");
    }
    try {
        return sim::codeForKind(kind);
    } catch (const std::invalid_argument&) {
        throw UsageError("unknown kind " + kind.toStdString());
    }
}

QTextStream& standardOutput() {
    // Created on first use and kept for the whole run, so every command writes through one stream
    // and its buffer.
    static QTextStream stream(stdout);
    return stream;
}

void printCsv(const QByteArray& csv) {
    // ConvertInitialBom keeps the byte-order mark as a character; splitting on CRLF lets each line
    // pass through terminalText while the line ends stay as they were.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QStringList lines = QString(decoder.decode(csv)).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        line = terminalText(line);
    }
    standardOutput() << lines.join(QStringLiteral("\r\n"));
}

void refuseRest(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        throw UsageError(("unexpected argument " + arguments.first()).toStdString());
    }
}

void loadLanguageOption(QStringList& arguments) {
    QString language = takeOption(arguments, "--language");
    if (language.isEmpty()) {
        language = settingsFile::loadFromSettings("currentLanguage");
    }
    if (language.isEmpty()) {
        language = QStringLiteral("English");
    }
    I18Manager manager;
    manager.readFileContent(language);
    initializeData();
}

void printWarning(const QString& message) {
    std::fprintf(stderr, "warning: %s\n", terminalText(message).toUtf8().constData());
    // Flushed at once so the warning is not held back behind later output.
    std::fflush(stderr);
}
