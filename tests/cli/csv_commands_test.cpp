/*
 * Runs the csv command of the command-line program end to end on device images kept in a temporary
 * folder. The first test exports a receiver's transmitter list and edits one row's name and
 * wireless ID. It then imports the list into a new image and checks that only that transmitter's
 * slot changed. The second test feeds faulty lists and a kind that has no list, and checks the
 * message, the exit status and that no output file appears.
 */
#include "cli_runner.h"
#include "pager_fixture.h"
#include "receiver_fixture.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(CliCsv, ExportsEditsAndImportsAReceiversTransmitters) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/receiver.bin";
    const QString csv = documents.path() + "/list.csv";
    const QString updated = documents.path() + "/updated.bin";
    writeFileBytes(image, fixture::receiverImage());

    const CliResult printed = runCli({"csv", "export", "--kind", "receiver", image, "--language", "English"});
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.startsWith("No.,Name,Wireless ID,Type,Zone,")) << printed.out.toStdString();
    // Seventeen line ends means the header plus one CRLF-ended line for each of the 16
    // transmitters that the import below reports.
    EXPECT_EQ(printed.out.count("\r\n"), 17);
    ASSERT_EQ(runCli({"csv", "export", "--kind", "receiver", image, "--out", csv}).status, 0);
    // Printing and writing with --out must give the same bytes, line ends included.
    EXPECT_EQ(QString::fromUtf8(readFileBytes(csv)), printed.out);

    QByteArray edited = readFileBytes(csv);
    // The new name is quoted because it holds a comma, so the import must follow CSV quoting. The
    // new ID a1b2c3 is written in hexadecimal.
    edited.replace("3,Transmitter 3,0,", "3,\"Bed 3, window\",a1b2c3,");
    writeFileBytes(csv, edited);
    const CliResult imported = runCli({"csv", "import", "--kind", "receiver", image, csv, "--out", updated});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, "16 transmitters imported\n");
    const QByteArray stored = readFileBytes(updated);
    // Transmitter 3 is the third slot, index 2, so its bytes start at twice the slot size.
    const int s = 2 * fixture::slotSize;
    EXPECT_EQ(stored.mid(s, 20), QByteArray("Bed 3, window").leftJustified(20, ' '));
    // The name fills 20 bytes padded with spaces, and the ID starts 22 bytes into the slot. So
    // a1b2c3 is stored as c3 b2 a1.
    EXPECT_EQ(stored.mid(s + 22, 3), QByteArray("\xC3\xB2\xA1", 3)) << "least significant byte first";
    QByteArray unchanged = stored;
    // Putting the fixture's own slot back must give the fixture again, so any other byte that
    // changed makes this fail.
    unchanged.replace(s, fixture::slotSize, fixture::receiverImage().mid(s, fixture::slotSize));
    EXPECT_EQ(unchanged, fixture::receiverImage()) << "only the edited slot differs";
}

TEST(CliCsv, AFaultyFileIsOneLineNamingLineAndColumnAndWritesNothing) {
    TemporaryDocuments documents;
    const QString image = documents.path() + "/pager.bin";
    const QString csv = documents.path() + "/list.csv";
    const QString updated = documents.path() + "/updated.bin";
    writeFileBytes(image, fixture::pagerImage());
    writeFileBytes(csv, "No.,Name,Wireless ID,Type\r\n1,Hall,12,Pendant\r\n2,\"Two\nlines\",XYZ,Pendant\r\n");

    const CliResult refused =
        runCli({"csv", "import", "--kind", "pager", "--serial", "PG16A500123", image, csv, "--out", updated});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "vexo-cli: Line 4, column 3 (Wireless ID): \"XYZ\" is not a hexadecimal number.\n");
    EXPECT_FALSE(QFile::exists(updated));

    // Transmitter number 17 lies beyond the 1 to 16 that this pager accepts.
    writeFileBytes(csv, "No.,Name,Wireless ID,Type\r\n17,Hall,12,Pendant\r\n");
    const CliResult beyond =
        runCli({"csv", "import", "--kind", "pager", "--serial", "PG16A500123", image, csv, "--out", updated});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_TRUE(
        beyond.err.contains("Line 2, column 1 (No.): \"17\" is not a transmitter number from 1 to 16"))
        << beyond.err.toStdString();

    const QString repeater = documents.path() + "/repeater.bin";
    writeFileBytes(repeater, QByteArray(780, '\0'));
    EXPECT_EQ(runCli({"csv", "export", "--kind", "repeater", repeater}).err,
              "vexo-cli: a REPEATER has no transmitter list\n");
    // Status 2 marks a wrong call, here a missing --out, as distinct from status 1 for a faulty
    // file.
    EXPECT_EQ(runCli({"csv", "import", "--kind", "pager", image, csv}).status, 2) << "no --out";
}
