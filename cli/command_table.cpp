#include "cli/commands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands{
        {"text", "KEY [--language NAME]", "print the text of a language key", runTextCommand},
        {"settings", "get KEY | set KEY VALUE", "read or store a value of the settings file", runSettingsCommand},
    };
    return commands;
}
