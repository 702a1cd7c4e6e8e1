/*
 * Tests the command-line program by running it as a child process: key texts and language choice,
 * settings get and set, exit statuses, which commands start a GUI application, and reading,
 * writing and failures against simulated devices picked with --simulate. Each test creates
 * TemporaryDocuments so settings and output files land in a private folder, and runCli returns
 * exit status, standard output and standard error. The statuses tell outcomes apart: 0 success, 1
 * failure with one line on standard error, 2 usage error with the usage text.
 */
#include "build_settings.h"
#include "cli_runner.h"
#include "core/settings_file.h"
#include "image/programming_file.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

TEST(Cli, TextPrintsTheKeyInTheChosenOrStoredLanguage) {
    TemporaryDocuments documents;
    const CliResult english = runCli({"text", "frm_home", "--language", "English"});
    EXPECT_EQ(english.status, 0);
    EXPECT_TRUE(english.out.endsWith('\n'));
    EXPECT_GT(english.out.trimmed().size(), 0);

    // With no stored language the text equals the English one.
    EXPECT_EQ(runCli({"text", "frm_home"}).out, english.out) << "English without a stored language";

    // After storing a language, the plain call follows it and matches --language with the same
    // value.
    ASSERT_EQ(runCli({"settings", "set", "currentLanguage", "DEUTSCH"}).status, 0);
    const CliResult german = runCli({"text", "frm_home"});
    EXPECT_NE(german.out, english.out);
    EXPECT_EQ(german.out, runCli({"text", "frm_home", "--language", "DEUTSCH"}).out);

    const CliResult missing = runCli({"text", "no_such_key"});
    // An unknown key is a failure (1), not a usage error, with nothing on standard output.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "vexo-cli: no such key no_such_key\n");
}

TEST(Cli, SettingsGetAndSetUseTheSettingsFile) {
    TemporaryDocuments documents;
    // An unset key prints an empty line.
    EXPECT_EQ(runCli({"settings", "get", "SettingsFolder"}).out, "\n");
    ASSERT_EQ(runCli({"settings", "set", "SettingsFolder", "/srv/vexo data"}).status, 0);
    EXPECT_EQ(runCli({"settings", "get", "SettingsFolder"}).out, "/srv/vexo data\n");
    // The exact file bytes are checked, including the leading empty line and the section header.
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "\n[Settings]\nSettingsFolder = /srv/vexo data\n");

    // A value with a line break would otherwise add a new section to the file; it is refused with
    // a single-line message and the file is left byte for byte as before.
    const CliResult split = runCli({"settings", "set", "SettingsFolder", "/srv/a\n[Other]"});
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.err.count('\n'), 1) << split.err.toStdString();
    EXPECT_TRUE(split.err.contains("line break")) << split.err.toStdString();
    EXPECT_EQ(readFileBytes(documents.settingsPath()), "\n[Settings]\nSettingsFolder = /srv/vexo data\n");
}

TEST(Cli, ExitStatusTellsUsageErrorsFromFailures) {
    TemporaryDocuments documents;
    struct Case {
        QStringList arguments;
        int status;
    };
    // Missing or unknown commands, wrong argument counts, an option without its value and an
    // unknown settings verb all give 2 and the usage text; help and version give 0.
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"text"}, 2},
        {{"text", "a", "b"}, 2},
        {{"text", "frm_home", "--language"}, 2},
        {{"settings", "get"}, 2},
        {{"settings", "remove", "x"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const Case& entry : cases) {
        const CliResult result = runCli(entry.arguments);
        EXPECT_EQ(result.status, entry.status) << entry.arguments.join(' ').toStdString();
        if (entry.status == 2) {
            EXPECT_TRUE(result.err.contains("usage: vexo-cli")) << result.err.toStdString();
        }
    }
    EXPECT_TRUE(runCli({"--help"}).out.contains("settings get KEY | set KEY VALUE"));
    EXPECT_EQ(runCli({"--version"}).out, QString("vexo-cli %1\n").arg(buildSettings::programVersion));

    // A settings file that cannot be written is a failure with one line on standard error.
    writeFileBytes(documents.path() + "/plain", "x");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The documents folder lies below a regular file, so it cannot be created and the settings
    // write must fail.
    environment.insert("VEXO_DOCUMENTS_DIR", documents.path() + "/plain/docs");
    process.setProcessEnvironment(environment);
    process.start(testPaths::cliProgram(), {"settings", "set", "currentLanguage", "Norsk"});
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).count('\n'), 1);
}

// Only the report command draws text and starts a GUI application: the same word as an option's
// value or a file name starts none, so those commands run where no display platform loads.
TEST(Cli, OnlyTheReportCommandWordStartsAGuiApplication) {
    TemporaryDocuments documents;
    struct Call {
        QStringList arguments;
        bool startsGui;
    };
    // The word "report" appears as an option value, as a file name and as the command itself; only
    // the last case must start a GUI application.
    const Call calls[] = {
        {{"--verbose", "read", "--simulate", "receiver", "--out", "report"}, false},
        {{"decode", "--kind", "receiver", "report"}, false},
        {{"report", "--kind", "receiver", "--out", "report.pdf", "report"}, true},
    };
    for (const Call& call : calls) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An unknown Qt platform makes any GUI application start fail with that name on standard
        // error, so its presence marks a GUI start.
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(documents.path());
        process.start(testPaths::cliProgram(), call.arguments);
        ASSERT_TRUE(process.waitForFinished(30000)) << call.arguments.join(' ').toStdString();
        const CliResult result = collectCli(process);
        const std::string shown = call.arguments.join(' ').toStdString() + ": " + result.err.toStdString();
        EXPECT_EQ(result.err.contains("no-such-platform"), call.startsGui) << shown;
        // Only the non-GUI commands must succeed; the report command cannot start here.
        if (!call.startsGui) {
            EXPECT_EQ(result.status, 0) << shown;
        }
    }
}

TEST(CliLink, ReadWritesTheImageAndPrintsTheDevice) {
    TemporaryDocuments documents;
    const QString out = documents.path() + "/receiver.bin";
    const CliResult result = runCli({"read", "--simulate", "receiver", "--out", out});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // The simulated receiver's defaults show up in the JSON: a 780-byte image, its serial number,
    // version and code 3.
    EXPECT_TRUE(result.out.startsWith(
        R"({"port":"SIM1","kind":"RECEIVER","size":780,"name":"Receiver","serial":"RC00A104711","version":"V10402","code":3,)"))
        << result.out.toStdString();
    const programmingFile::Contents file = programmingFile::parse(readFileBytes(out));
    EXPECT_EQ(file.image.size(), 780);
    // The written file carries marks naming the device code, serial and firmware it came from.
    ASSERT_TRUE(file.marks.has_value()) << "the file names the device it came from";
    EXPECT_EQ(file.marks->deviceCode, 3);
    EXPECT_EQ(file.marks->serialNumber, "RC00A104711");
    EXPECT_EQ(file.marks->firmwareVersion, "V10402");
    // Progress goes to standard error and ends at 100%.
    EXPECT_TRUE(result.err.contains("reading 98%"));
    EXPECT_TRUE(result.err.trimmed().endsWith("reading 100%")) << result.err.toStdString();
    EXPECT_EQ(runCli({"ports", "--simulate", "pager"}).out,
              QString::fromUtf8("Simulated pager \u2014 SIM1\n"));
    const QString json = runCli({"ports", "--json", "--simulate", "pager-next"}).out;
    EXPECT_TRUE(json.contains(R"("name":"SIM1")") &&
                json.contains(R"("description":"Simulated pager Next Gen.")"))
        << json.toStdString();

    const QString trace = documents.path() + "/trace.txt";
    ASSERT_EQ(runCli({"read", "--simulate", "receiver", "--trace", trace, "--out", out}).status, 0);
    const QString traced = QString::fromLatin1(readFileBytes(trace));
    // The receiver read gives 13 block answers, each logged as an RX line starting with these
    // bytes.
    EXPECT_EQ(traced.count(" RX 02 42 72 "), 13) << "every block answer in the trace";
    // A trace file that cannot be created makes the whole read fail with 1.
    EXPECT_EQ(
        runCli({"read", "--simulate", "receiver", "--trace", "/nonexistent/t.txt", "--out", out}).status, 1);
}

TEST(CliLink, WriteSendsAFileOfTheImageSizeAndRefusesAnyOther) {
    TemporaryDocuments documents;
    const QString memory = documents.path() + "/device.bin";
    const QString image = documents.path() + "/image.bin";
    // "repeater:" plus a path keeps the simulated repeater's memory in that file, so a later call
    // sees what an earlier one stored.
    ASSERT_EQ(runCli({"read", "--simulate", "repeater:" + memory, "--out", image}).status, 0);
    QByteArray changed = programmingFile::parse(readFileBytes(image)).image;
    // Overwrites 16 bytes at offset 631 so the write has a visible change.
    changed.replace(631, 16, "Written by test ");
    writeFileBytes(image, changed);

    const CliResult written =
        runCli({"write", "--simulate", "repeater:" + memory, "--kind", "repeater", "--in", image});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    EXPECT_EQ(readFileBytes(memory).left(768), changed.left(768));

    const QByteArray before = readFileBytes(memory);
    // One extra byte makes the file differ from the image size; it is refused before anything is
    // sent and the memory file stays unchanged.
    writeFileBytes(image, changed + "x");
    const CliResult refused =
        runCli({"write", "--simulate", "repeater:" + memory, "--kind", "repeater", "--in", image});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("nothing was sent")) << refused.err.toStdString();
    EXPECT_EQ(readFileBytes(memory), before);
}

TEST(CliLink, FailsWithAReasonWhenNothingAnswersOrTheWriteIsNotConfirmed) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/image.bin";
    // The silent fault with a one-second timeout gives a failure that names the timeout and leaves
    // no output file.
    const CliResult silent =
        runCli({"read", "--simulate", "receiver", "--sim-fault", "silent", "--timeout", "1", "--out", image});
    EXPECT_EQ(silent.status, 1);
    EXPECT_TRUE(silent.err.contains("no device answered within 1 s")) << silent.err.toStdString();
    EXPECT_FALSE(QFile::exists(image));

    // 780 zero bytes match the receiver image size, so only the missing confirmation can fail the
    // write.
    writeFileBytes(image, QByteArray(780, '\0'));
    const CliResult unconfirmed = runCli(
        {"write", "--simulate", "receiver", "--sim-fault", "noack", "--kind", "receiver", "--in", image});
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_TRUE(unconfirmed.err.contains("did not confirm")) << unconfirmed.err.toStdString();
    // Combining this --port with --simulate is rejected as a usage error (2).
    EXPECT_EQ(runCli({"read", "--port", "tcp:127.0.0.1:1", "--simulate", "3", "--out", image}).status, 2);
}
