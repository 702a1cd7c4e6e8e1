#include "cli_runner.h"
#include "core/settings_file.h"
#include "test_support.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Cli, TextPrintsTheKeyInTheChosenOrStoredLanguage) {
    TemporaryDocuments documents;
    const CliResult english = runCli({"text", "frm_home", "--language", "English"});
    EXPECT_EQ(english.status, 0);
    EXPECT_TRUE(english.out.endsWith('\n'));
    EXPECT_GT(english.out.trimmed().size(), 0);

    EXPECT_EQ(runCli({"text", "frm_home"}).out, english.out) << "English without a stored language";

    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    const CliResult german = runCli({"text", "frm_home"});
    EXPECT_NE(german.out, english.out);
    EXPECT_EQ(german.out, runCli({"text", "frm_home", "--language", "DEUTSCH"}).out);

    const CliResult missing = runCli({"text", "no_such_key"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, "\n");
}

TEST(Cli, SettingsGetAndSetUseTheSettingsFile) {
    TemporaryDocuments documents;
    EXPECT_EQ(runCli({"settings", "get", "SettingsFolder"}).out, "\n");
    ASSERT_EQ(runCli({"settings", "set", "SettingsFolder", "/srv/vexo data"}).status, 0);
    EXPECT_EQ(runCli({"settings", "get", "SettingsFolder"}).out, "/srv/vexo data\n");
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "\n[Settings]\nSettingsFolder = /srv/vexo data\n");
}

TEST(Cli, ExitStatusTellsUsageErrorsFromFailures) {
    TemporaryDocuments documents;
    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"text"}, 2},
        {{"text", "a", "b"}, 2},
        {{"text", "frm_home", "--language"}, 2},
        {{"settings", "get"}, 2},
        {{"settings", "remove", "x"}, 2},
        {{"--help"}, 0},
    };
    for (const Case& entry : cases) {
        const CliResult result = runCli(entry.arguments);
        EXPECT_EQ(result.status, entry.status) << entry.arguments.join(' ').toStdString();
        if (entry.status == 2) {
            EXPECT_TRUE(result.err.contains("usage: vexo-cli")) << result.err.toStdString();
        }
    }
    EXPECT_TRUE(runCli({"--help"}).out.contains("settings get KEY | set KEY VALUE"));

    // A settings file that cannot be written is a failure with one line on standard error.
    writeFileBytes(documents.path() + "/plain", "x");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXO_DOCUMENTS_DIR", documents.path() + "/plain/docs");
    process.setProcessEnvironment(environment);
    process.start(VEXO_CLI_PATH, {"settings", "set", "currentLanguage", "Norsk"});
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).count('\n'), 1);
}
