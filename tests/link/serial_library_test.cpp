// The libserialport provider against simulated devices served on pseudo-terminals: the
// program (vexo-cli with --port) on the slave side, the device on the master side.
#include "cli_runner.h"
#include "link/frames.h"
#include "link/identification.h"
#include "link/port_holders.h"
#include "sim/default_images.h"
#include "sim/pty_device.h"
#include "sim/simulated_device.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const CliResult write = runCliOnPty(
            {"write", "--port", device->slaveName(), "--kind", kind, "--in", writePath, "--timeout", "60"});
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
    const CliResult read =
        runCliOnPty({"read", "--port", device->slaveName(), "--out", readPath, "--timeout", "60"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(read.status, 1) << read.out.toStdString();
    EXPECT_TRUE(read.err.contains("connection")) << read.err.toStdString();
    EXPECT_FALSE(QFile::exists(readPath));
}

// A port that does not exist is a wrong call, said at once with the ports that do exist; a node
// that exists but is no serial port is refused at once with the system's reason. Neither waits
// for a device.
TEST(SerialLibrary, ANamedPortThatIsMissingOrNoSerialPortIsSaidAtOnce) {
    QElapsedTimer timer;
    timer.start();
    const CliResult missing =
        runCliOnPty({"read", "--port", "/dev/pts/no-such", "--out", "/dev/null", "--timeout", "20"});
    EXPECT_EQ(missing.status, 2) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("There is no port /dev/pts/no-such. The ports of this computer: "))
        << missing.err.toStdString();

    const CliResult notSerial =
        runCliOnPty({"read", "--port", "/dev/null", "--out", "/dev/null", "--timeout", "20"});
    EXPECT_EQ(notSerial.status, 1) << notSerial.err.toStdString();
    EXPECT_TRUE(notSerial.err.contains("/dev/null cannot be used as a serial port: "))
        << notSerial.err.toStdString();
    EXPECT_FALSE(notSerial.err.contains("answer")) << notSerial.err.toStdString();
    EXPECT_LT(timer.elapsed(), 15000) << "neither waited for the time-out";
}

// A pseudo-terminal, which libserialport cannot describe, opens without the preload library, and
// through a symbolic link as /dev/serial/by-id/ holds them.
TEST(SerialLibrary, ATerminalTheLibraryCannotDescribeOpensAlsoThroughASymbolicLink) {
    TemporaryDocuments documents;
    const auto device = serve("receiver");
    const QString link = documents.path() + "/usb-Vexo_adapter-if00-port0";
    ASSERT_TRUE(QFile::link(device->slaveName(), link));
    const QString readPath = documents.path() + "/read.bin";
    const CliResult read =
        runCliOnPty({"read", "--port", link, "--out", readPath, "--timeout", "30"}, 90000, {"LD_PRELOAD="});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains("\"port\":\"" + device->slaveName() + "\"")) << read.out.toStdString();
    EXPECT_EQ(readFileBytes(readPath).left(768), device->device().image().left(768));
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

// A USB adapter as the machine describes it (the preload library answers libserialport's sysfs
// look-ups for the pseudo-terminal as for an FTDI adapter).
TEST(SerialLibrary, APortIsListedByItsAdaptersProductAndMakerAndAsJson) {
    const auto device = serve("receiver");
    const QString port = device->slaveName();
    const QStringList adapter{"VEXO_SHIM_USB=0403:6001:FTDI:FT232R USB UART:A50285BI"};
    const CliResult listed = runCliOnPty({"ports", "--port", port}, 30000, adapter);
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "FT232R USB UART (FTDI) \u2014 " + port + "\n");
    const CliResult json = runCliOnPty({"ports", "--json", "--port", port}, 30000, adapter);
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_EQ(
        json.out,
        R"({"name":")" + port +
            R"(","description":"FT232R USB UART - A50285BI","manufacturer":"FTDI","product":"FT232R USB UART",)"
            R"("usbVid":"0403","usbPid":"6001","serial":"A50285BI"})"
            "\n")
        << json.out.toStdString();
    // An on-board port tells nothing beyond its name.
    EXPECT_EQ(runCliOnPty({"ports", "--json", "--port", port}).out,
              R"({"name":")" + port + R"(","description":")" + port.mid(5) + "\"}\n");
    EXPECT_EQ(runCliOnPty({"ports", "--port", port}).out, port + "\n");
}

// A port whose device file the user may not open (as a user outside "dialout" meets it; the
// preload library refuses a pseudo-terminal of mode 000 even to root): the read ends at once
// with the remedy, said once, and nothing reached the device.
TEST(SerialLibrary, APortTheUserMayNotOpenEndsTheReadWithTheRemedy) {
    TemporaryDocuments documents;
    const auto device = serve("receiver");
    const QByteArray path = device->slaveName().toLocal8Bit();
    ASSERT_EQ(chmod(path.constData(), 0), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    const CliResult read = runCliOnPty(
        {"read", "--port", device->slaveName(), "--out", documents.path() + "/read.bin", "--timeout", "20"});
    EXPECT_EQ(read.status, 1);
    EXPECT_LT(elapsed.elapsed(), 15000) << "not a time-out";
    EXPECT_TRUE(read.err.contains(device->slaveName() +
                                  ": permission denied. Your user account may use serial "
                                  "ports only as a member of the group \"dialout\": run  sudo "
                                  "usermod -aG dialout $USER  in a terminal, then log out and "
                                  "log in again."))
        << read.err.toStdString();
    EXPECT_EQ(read.err.count("usermod"), 1);
    EXPECT_EQ(device->device().receivedCount(frames::CMD_INIT), 0);
}

// Another program holds the port with a lock (as picocom and tio do): the read says so, naming
// it, and once the other program lets go the same command reads the device.
TEST(SerialLibrary, APortHeldByAnotherProgramIsSaidToBeInUse) {
    TemporaryDocuments documents;
    const auto device = serve("receiver");
    const QByteArray path = device->slaveName().toLocal8Bit();
    const int other = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const QStringList arguments{
        "read", "--port", device->slaveName(), "--out", documents.path() + "/read.bin", "--timeout", "20"};
    const CliResult busy = runCliOnPty(arguments);
    EXPECT_EQ(busy.status, 1);
    const QString holder = QString("%1, PID %2").arg(portHolders::programName(getpid())).arg(getpid());
    EXPECT_TRUE(busy.err.contains(device->slaveName() + " is in use by another program (" + holder +
                                  "). Close that program."))
        << busy.err.toStdString();
    ::close(other);
    const CliResult read = runCliOnPty(arguments);
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
}
