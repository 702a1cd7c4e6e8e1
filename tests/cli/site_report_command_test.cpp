#include "cli_runner.h"
#include "image/pager_codec.h"
#include "image/receiver_codec.h"
#include "sim/default_images.h"
#include "test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The names of the transmitters that are in use (a free slot has neither ID nor name).
QStringList namesInUse(const TransmitterList& records) {
    QStringList names;
    for (const Transmitter& record : records) {
        if (!(record.wiId == "0" && record.name.trimmed().isEmpty())) {
            names << record.name.trimmed();
        }
    }
    return names;
}

CliResult report(const QString& out, const QStringList& more = {}) {
    return runCli(QStringList{"site", "report", "Elm House", "--out", out} + more);
}

} // namespace

// A site with a receiver and two pagers, each read once, and a repeater never read: the report
// names every device by serial number, lists every transmitter of each image by name, and
// names the parties, which the next report remembers.
TEST(CliSiteReport, ListsEveryDeviceAndTransmitterAndRemembersTheParties) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"site", "add", "Elm House", "--address", "1 Elm Road", "--contact", "Ann 555"}).status,
              0);
    const struct {
        const char* kind;
        const char* serial;
    } devices[] = {{"receiver", "RX0042"}, {"pager", "PG16A500123"}, {"pager-next", "PG32B500777"}};
    for (const auto& device : devices) {
        const CliResult read = runCli({"read", "--out", documents.path() + "/" + device.serial + ".bin",
                                       "--simulate", device.kind, "--sim-serial", device.serial});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        ASSERT_EQ(runCli({"site", "attach", "Elm House", device.serial}).status, 0);
    }
    ASSERT_EQ(runCli({"site", "attach", "Elm House", "RP0009", "--new"}).status, 0);

    const QString first = documents.path() + "/first.pdf";
    const CliResult made = report(first, {"--technician", "Tom Fixit", "--customer", "Ada Owner"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString text = pdfText(first);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the report";
    for (const char* expected :
         {"Site report", "Elm House", "1 Elm Road", "Ann 555", "RX0042", "PG16A500123", "PG32B500777",
          "RP0009", "Tom Fixit", "Ada Owner", "Buzzer volume", "Date and signature", "Page 1 of",
          "No image of this device was read yet."}) {
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    }
    EXPECT_EQ(text.count("No image of this device was read yet."), 1) << "only the repeater was never read";
    QStringList names =
        namesInUse(receiverTransmitters(sim::defaultsForCode(sim::codeForKind("receiver")).image));
    names << namesInUse(pagerTransmitters(sim::defaultsForCode(sim::codeForKind("pager")).image, 16));
    names << namesInUse(pagerTransmitters(sim::defaultsForCode(sim::codeForKind("pager-next")).image, 32));
    ASSERT_GE(names.size(), 3);
    for (const QString& name : names) {
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }

    // The parties were remembered; a party given again replaces only itself.
    const QString second = documents.path() + "/second.pdf";
    ASSERT_EQ(report(second, {"--customer", "Bo Heir"}).status, 0);
    const QString again = pdfText(second);
    EXPECT_TRUE(again.contains("Tom Fixit"));
    EXPECT_TRUE(again.contains("Bo Heir"));
    EXPECT_FALSE(again.contains("Ada Owner"));
    const QString third = documents.path() + "/third.pdf";
    ASSERT_EQ(report(third).status, 0);
    EXPECT_TRUE(pdfText(third).contains("Tom Fixit"));
    EXPECT_TRUE(pdfText(third).contains("Bo Heir"));
}

TEST(CliSiteReport, AnUnknownSiteOrAMissingOutputIsRefusedAndWritesNothing) {
    TemporaryDocuments documents;
    const QString out = documents.path() + "/report.pdf";
    const CliResult unknown = runCli({"site", "report", "Nowhere", "--out", out, "--technician", "Tom"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains("no site named \"Nowhere\"")) << unknown.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    EXPECT_EQ(runCli({"site", "report", "Elm House"}).status, 2);
    EXPECT_EQ(runCli({"site", "report", "--out", out}).status, 2);
    EXPECT_FALSE(QFile::exists(out));

    // A folder that cannot be written: nothing half written, and the message names the file.
    const QString blocked = documents.path() + "/missing/folder/report.pdf";
    const CliResult failed = runCli({"site", "report", "Elm House", "--out", blocked});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(blocked)) << failed.err.toStdString();
}

// A report that fails changes nothing in the database: the parties it named are not remembered.
TEST(CliSiteReport, AFailedReportLeavesTheDatabaseAsItWas) {
    TemporaryDocuments documents;
    ASSERT_EQ(runCli({"site", "add", "Elm House"}).status, 0);
    const QString database = documents.path() + "/Vexo/vexo.db";
    const QByteArray before = readFileBytes(database);
    ASSERT_FALSE(before.isEmpty());
    const QString blocked = documents.path() + "/missing/folder/report.pdf";
    EXPECT_EQ(report(blocked, {"--technician", "Tom Fixit", "--customer", "Ada Owner"}).status, 1);
    EXPECT_EQ(readFileBytes(database), before);
    const QString out = documents.path() + "/report.pdf";
    ASSERT_EQ(report(out).status, 0);
    EXPECT_FALSE(pdfText(out).contains("Tom Fixit"));
}
