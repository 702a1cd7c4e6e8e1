// The libserialport provider against simulated devices served on pseudo-terminals: the
// program (vexo-cli with --port) on the slave side, the device on the master side.
#include "cli_runner.h"
#include "link/identification.h"
#include "sim/default_images.h"
#include "sim/pty_device.h"
#include "sim/simulated_device.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<sim::PtyDevice> serve(const QString& kind, const QString& faults = {}) {
    sim::SimulatedDeviceSetup setup;
    setup.code = sim::codeForKind(kind);
    setup.faults = sim::parseFaults(faults);
    return std::make_unique<sim::PtyDevice>(std::make_shared<sim::SimulatedDevice>(setup));
}

// Every byte changed, so a write that skips or shifts a block shows.
QByteArray edited(QByteArray image) {
    for (qsizetype i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(image.at(i) ^ (i * 7 + 1));
    }
    return image;
}

} // namespace

TEST(SerialLibrary, ReadsAndWritesWholeImagesThroughANamedPseudoTerminal) {
    for (const QString kind : {"receiver", "pager-next"}) {
        SCOPED_TRACE(kind.toStdString());
        TemporaryDocuments documents;
        const auto device = serve(kind);
        const QString readPath = documents.path() + "/read.bin";
        const CliResult read =
            runCliOnPty({"read", "--port", device->slaveName(), "--out", readPath, "--timeout", "60"});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_TRUE(read.out.contains("\"port\":\"" + device->slaveName() + "\"")) << read.out.toStdString();
        const QByteArray original = device->device().image();
        const qsizetype moved = original.size() / 64 * 64; // only whole blocks move
        EXPECT_EQ(readFileBytes(readPath).left(moved), original.left(moved));

        const QString writePath = documents.path() + "/write.bin";
        const QByteArray image = edited(original);
        writeFileBytes(writePath, image);
        const CliResult write =
            runCliOnPty({"write", "--port", device->slaveName(), "--kind", kind, "--in", writePath, "--timeout", "60"});
        ASSERT_EQ(write.status, 0) << write.err.toStdString();
        // A pager's logbook is never written: the pager keeps its own.
        const qsizetype written =
            std::min<qsizetype>(moved, identityForCode(sim::codeForKind(kind)).deviceRecordStart);
        EXPECT_EQ(device->device().image(), image.left(written) + original.mid(written));
    }
}

TEST(SerialLibrary, ADeviceThatGoesAwayMidReadEndsTheReadWithAnErrorAndNoFile) {
    TemporaryDocuments documents;
    const auto device = serve("pager-next", "unplug:1000");
    bool closed = false;
    device->setClosedHandler([&closed] { closed = true; });
    const QString readPath = documents.path() + "/read.bin";
    const CliResult read = runCliOnPty({"read", "--port", device->slaveName(), "--out", readPath, "--timeout", "60"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(read.status, 1) << read.out.toStdString();
    EXPECT_TRUE(read.err.contains("connection")) << read.err.toStdString();
    EXPECT_FALSE(QFile::exists(readPath));
}

TEST(SerialLibrary, APortNameThatIsNoPortIsRefusedWithTheLibrarysReason) {
    const CliResult read = runCliOnPty({"read", "--port", "/dev/pts/no-such", "--out", "/dev/null", "--timeout", "2"});
    EXPECT_EQ(read.status, 1);
    EXPECT_FALSE(read.err.isEmpty());
}

TEST(SerialLibrary, TheServeCommandServesADeviceOnAPseudoTerminalUntilItsInputEnds) {
    TemporaryDocuments documents;
    QProcess serve;
    serve.start(testPaths::cliProgram(), {"serve", "--pty", "--simulate", "pager"});
    ASSERT_TRUE(serve.waitForReadyRead(20000));
    const QString port = QString::fromUtf8(serve.readLine()).trimmed();
    ASSERT_TRUE(port.startsWith("/dev/pts/")) << port.toStdString();

    const QString readPath = documents.path() + "/read.bin";
    const CliResult read = runCliOnPty({"read", "--port", port, "--out", readPath, "--timeout", "60"});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains("\"kind\":\"PAGER\"")) << read.out.toStdString();

    serve.closeWriteChannel();
    ASSERT_TRUE(serve.waitForFinished(20000));
    EXPECT_EQ(serve.exitCode(), 0);
}
