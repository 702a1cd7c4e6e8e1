/*
 * Runs the firmware command against the simulated boot loader for each case in a table. Each case
 * names a device kind, a firmware file and its bytes, an optional simulated fault and the expected
 * exit status. It also gives a regular expression for the output and, for a success, the exact
 * bytes the simulator must have received. One parameterised test writes the file, builds the
 * command line from the case and checks all of these. The cases cover binary and text formats, a
 * refused block that is sent again, and files that are refused before any connection.
 */
#include "cli_runner.h"
#include "test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One row of the table. A null contents means no file is written at all. An empty but non-null
// QByteArray("") still writes an empty file.
struct FirmwareCase {
    const char* name;
    const char* kind;
    const char* file;
    QByteArray contents; // null: no such file
    // An empty string here means no --sim-fault option is passed.
    const char* fault;
    int status;
    const char* output;              // a regular expression for standard output (success) or standard error
    QByteArray received;             // what the boot loader wrote, for a success
    // When this is set, the error output must not mention connecting, which proves the file was
    // judged on its own.
    bool refusedUnconnected = false; // the file alone is refused, before the device is touched
};

class CliFirmware : public testing::TestWithParam<FirmwareCase> {};

// Fills a buffer with (i * 31 + 7) cut to one byte, for example 7, 38, 69 for i = 0, 1, 2. A
// shifted, dropped or repeated byte then shows in the comparison with what was received.
QByteArray ramp(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + 7);
    }
    return bytes;
}

} // namespace

TEST_P(CliFirmware, SendsTheFileAndSucceedsOnlyWhenTheBootLoaderTookAll) {
    const FirmwareCase& c = GetParam();
    TemporaryDocuments documents;
    const QString in = documents.path() + "/" + c.file;
    const QString received = documents.path() + "/received";
    // The "absent" case leaves contents null, so no file exists and reading it must fail.
    if (!c.contents.isNull()) {
        writeFileBytes(in, c.contents);
    }
    QStringList arguments{"firmware", "--in", in, "--simulate", c.kind, "--sim-firmware", received};
    if (*c.fault != '\0') {
        arguments << "--sim-fault" << c.fault;
    }
    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.status, c.status) << result.err.toStdString();
    // The expression is matched against standard output for a success and standard error for a
    // failure.
    const QString& shown = c.status == 0 ? result.out : result.err;
    EXPECT_TRUE(QRegularExpression(c.output).match(shown).hasMatch()) << shown.toStdString();
    if (c.refusedUnconnected) {
        EXPECT_FALSE(result.err.contains("connecting")) << result.err.toStdString();
    }
    // Success requires exactly the expected bytes at the simulator's output file and a progress
    // line that reached 100%.
    if (c.status == 0) {
        EXPECT_EQ(readFileBytes(received), c.received);
        EXPECT_TRUE(result.err.contains("updating 100%")) << result.err.toStdString();
    }
}

// The last argument turns each case's name into the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(
    KindsAndFaults, CliFirmware,
    testing::Values(
        FirmwareCase{"binary", "receiver-next", "new.EFW", ramp(130), "", 0,
                     R"(^\{"kind":"RECEIVER_NEXT_GEN","bytes":130,"blocks":3,"resends":0,"ms":\d+\}\n$)",
                     ramp(130).leftJustified(192, static_cast<char>(0xFF))},
        FirmwareCase{"nak", "repeater-next", "new.EFW", ramp(128), "fw-nak:2", 0,
                     R"("blocks":2,"resends":1,)", ramp(128)},
        FirmwareCase{"text", "receiver", "new.FW", ":0400000001020304F2\r\n:00000001FF\r\n", "", 0,
                     R"(^\{"kind":"RECEIVER","bytes":34,"lines":2,"resends":0,"ms":\d+\}\n$)",
                     ":0400000001020304F2\r:00000001FF\r"},
        // Lines of no known record format are sent, with a warning the JSON repeats.
        FirmwareCase{
            "textOfNoKnownFormat", "receiver", "new.FW", "hello world\r\n", "", 0,
            R"(^\{"kind":"RECEIVER","bytes":13,"lines":1,"resends":0,"ms":\d+,"warnings":\["The lines of this )"
            R"(file are no records of a known firmware format[^"]*"\]\}\n$)",
            "hello world\r"},
        FirmwareCase{"oneLineOfOneMiB",
                     "receiver",
                     "new.FW",
                     QByteArray(1024 * 1024, 'A'),
                     "",
                     1,
                     "Line 1 of the chosen file holds [^\\n]* characters; a firmware line holds at most 1024",
                     {},
                     true},
        FirmwareCase{"damagedHexRecord",
                     "pager",
                     "new.FW",
                     ":0400000001020304F2\r\n:0400100001020304F2\r\n",
                     "",
                     1,
                     "Line 2 of the chosen file is a damaged record",
                     {},
                     true},
        FirmwareCase{"damagedSRecord",
                     "receiver",
                     "new.FW2",
                     "S107000001020304EF\r\nS9030000FC\r\n",
                     "",
                     1,
                     "Line 1 of the chosen file is a damaged record",
                     {},
                     true},
        FirmwareCase{"refused", "receiver-next", "new.EFW", ramp(300), "fw-can:2", 1, "refused", {}},
        FirmwareCase{"wrongFormat", "receiver", "new.EFW", ramp(64), "", 1, "no firmware file", {}},
        FirmwareCase{"missing", "receiver", "missing.txt", ramp(64), "", 1, "no firmware file", {}, true},
        FirmwareCase{"tooLarge",
                     "receiver-next",
                     "new.EFW",
                     ramp(1024 * 1024 + 1),
                     "",
                     1,
                     "larger than 1 MiB",
                     {},
                     true},
        FirmwareCase{"absent", "receiver-next", "absent.EFW", {}, "", 1, "could not be read", {}, true},
        FirmwareCase{
            "renamedPdf",
            "pager-next",
            "manual.EFW",
            "%PDF-1.7\n" + ramp(300),
            "",
            1,
            R"(^[^\n]*manual\.EFW: The chosen file is not firmware: its content is of the type PDF\.[^\n]*\(\*\.EFW\)\.\n$)",
            {},
            true},
        FirmwareCase{"renamedZip",
                     "receiver-next",
                     "new.EFW",
                     QByteArray("PK\x03\x04", 4) + ramp(300),
                     "",
                     1,
                     "of the type ZIP",
                     {},
                     true},
        FirmwareCase{"textAsBinary",
                     "receiver-next",
                     "new.EFW",
                     ":10000000AABB\r\n",
                     "",
                     1,
                     R"(holds only text.*\(\*\.EFW\)\.\n$)",
                     {},
                     true},
        FirmwareCase{"empty",
                     "receiver-next",
                     "new.EFW",
                     QByteArray(""),
                     "",
                     1,
                     R"(is empty.*\(\*\.EFW\)\.\n$)",
                     {},
                     true},
        FirmwareCase{"emptyText",
                     "receiver",
                     "old.FW2",
                     QByteArray(""),
                     "",
                     1,
                     R"(is empty.*\(\*\.FW, \*\.FW2, \*\.doc\)\.\n$)",
                     {},
                     true},
        FirmwareCase{"noExtension",
                     "receiver-next",
                     "new.bin",
                     ramp(64),
                     "",
                     1,
                     R"(type \*\.EFW, \*\.FW, \*\.FW2, \*\.doc\.\n$)",
                     {},
                     true}),
    [](const testing::TestParamInfo<FirmwareCase>& caseInfo) { return std::string(caseInfo.param.name); });
