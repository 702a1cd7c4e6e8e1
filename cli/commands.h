#pragma once

#include "cli/cli_command.h"

int runTextCommand(const QStringList& arguments);
int runSettingsCommand(const QStringList& arguments);
int runPortsCommand(const QStringList& arguments);
int runReadCommand(const QStringList& arguments);
int runLogbookCommand(const QStringList& arguments);
// The pager history's options of "logbook" (--history, --csv, --stats, --report, filters).
bool isHistoryCall(const QStringList& arguments);
int runHistoryCommand(const QStringList& arguments);
int runWriteCommand(const QStringList& arguments);
int runFirmwareCommand(const QStringList& arguments);
int runDecodeCommand(const QStringList& arguments);
int runEncodeCommand(const QStringList& arguments);
int runDiffCommand(const QStringList& arguments);
int runBackupsCommand(const QStringList& arguments);
int runServeCommand(const QStringList& arguments);
int runReportCommand(const QStringList& arguments);
int runCsvCommand(const QStringList& arguments);
int runSiteCommand(const QStringList& arguments);
// "site report NAME --out FILE.pdf [--technician TEXT] [--customer TEXT]".
int runSiteReportCommand(const QStringList& arguments);
int runTeamCommand(const QStringList& arguments);
// Runs the command named `name`, syncing this computer's database with the team database before
// it (so it sees what colleagues filed) and after it (so they see what it filed), when the command
// uses the database. A server that cannot be reached is warned about once and the command works
// on this computer's database.
int runSyncingWithTeam(const QString& name, const std::function<int()>& run);
