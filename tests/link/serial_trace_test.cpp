/*
 * Tests the serial trace, which writes one line per frame: a millisecond time stamp, TX or RX, and
 * the frame bytes as upper-case hex pairs separated by single spaces. The fixture starts a trace
 * into a temporary folder before each test. The two fixture tests stop the trace before readTrace
 * parses the file, so the whole written trace is checked. They cover a full receiver read and
 * received chunks that split a frame or carry stray bytes. The two SerialTraceFile tests cover a
 * start on an unwritable path and starting and stopping through the settings switch.
 */
#include "core/app_error.h"
#include "core/setting_switches.h"
#include "core/settings_file.h"
#include "link/frames.h"
#include "link/serial_trace.h"
#include "link_fixture.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One parsed trace line. The time stays text, so the ordering check compares HH:MM:SS.mmm strings,
// which sort like the times they show within one day.
struct TraceLine {
    QString time;
    QString direction;
    QByteArray bytes;
};

QList<TraceLine> readTrace(const QString& path) {
    // Static, so the pattern is compiled once. It must match the whole line and needs at least one
    // byte, so a trailing space or lower-case hex fails the match.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d) (TX|RX) ((?:[0-9A-F]{2} )*[0-9A-F]{2})$"));
    QList<TraceLine> lines;
    // Latin-1 decoding maps each file byte to one character, and SkipEmptyParts drops the empty
    // piece after the final newline.
    const QStringList texts = QString::fromLatin1(readFileBytes(path)).split('\n', Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        const QRegularExpressionMatch match = pattern.match(text);
        // A line that does not match is reported with its text but still appended with empty
        // captures, so the count checks that follow still see it.
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        lines << TraceLine{match.captured(1), match.captured(2),
                           QByteArray::fromHex(match.captured(3).toLatin1())};
    }
    return lines;
}

class SerialTrace : public testing::Test {
protected:
    // path is already set here because members are initialised when the fixture is constructed,
    // before SetUp runs.
    void SetUp() override { serialTrace::start(path); }
    QTemporaryDir dir;
    // Initialised after dir because it is declared after it, and the file lives inside the
    // temporary folder.
    QString path = dir.filePath("trace.txt");
};

} // namespace

TEST_F(SerialTrace, AShortReadGivesOneLinePerFrameInOrderWithTheBytesOnTheWire) {
    LinkFixture link;
    auto device = installDevice(3);
    ASSERT_TRUE(link.connectAndRead());
    serialTrace::stop();

    const QList<TraceLine> lines = readTrace(path);
    // One identification exchange plus a request and an answer for each of the 13 blocks; later
    // lines are allowed.
    ASSERT_GE(lines.size(), 2 + 2 * 13);
    EXPECT_EQ(lines[0].direction, "TX");
    EXPECT_EQ(frames::codeOf(lines[0].bytes), frames::CMD_INIT);
    EXPECT_EQ(lines[0].bytes.size(), 11);
    EXPECT_EQ(lines[1].direction, "RX");
    EXPECT_EQ(frames::codeOf(lines[1].bytes), frames::CMD_INIT_RESP);
    for (int block = 0; block < 13; ++block) {
        const TraceLine& request = lines[2 + 2 * block];
        const TraceLine& answer = lines[3 + 2 * block];
        EXPECT_EQ(request.direction, "TX");
        EXPECT_EQ(request.bytes, frames::getDataCommand(block)) << block;
        EXPECT_EQ(answer.direction, "RX");
        // Each answer is 70 bytes: 4 bytes before the 64 data bytes at offset 4, and 2 after them.
        ASSERT_EQ(answer.bytes.size(), 70) << block;
        EXPECT_EQ(frames::codeOf(answer.bytes), frames::CMD_GET_DATA_RESP);
        // leftJustified pads the last block with zero bytes. The image is 780 bytes, so block 12
        // holds bytes 768..779, 12 real bytes, then 52 zeros.
        EXPECT_EQ(answer.bytes.mid(4, 64), device->image().mid(block * 64, 64).leftJustified(64, '\0'))
            << block;
    }
    // Plain string comparison works because every stamp has the same fixed width.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i - 1].time, lines[i].time) << "time stamps run forward";
    }
}

TEST_F(SerialTrace, AFrameSplitAcrossChunksIsOneLineAndStrayBytesGetTheirOwn) {
    installManualScheduler();
    ConsoleCapture console;
    const QByteArray frame = frames::buildFrame(frames::CMD_GET_DATA_RESP, QByteArray(65, '\x11'));
    // Two stray bytes come first, then only the first 30 bytes of the frame. The stray bytes
    // become their own RX line, and the partial frame gets no line yet.
    screenConnection().handleReceivedChunk(QByteArray::fromHex("ff00") + frame.left(30));
    // The rest completes the frame as a single line, and the trailing byte becomes a separate
    // line.
    screenConnection().handleReceivedChunk(frame.mid(30) + QByteArray::fromHex("7e"));
    screenConnection().handleReceivedChunk(QByteArray::fromHex("0201434604")); // no ETX at its end
    serialTrace::stop();
    // Nothing is written after stop, so exactly four lines are still expected.
    screenConnection().handleReceivedChunk(frame); // after the trace stopped

    const QList<TraceLine> lines = readTrace(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].bytes.toHex(), "ff00");
    EXPECT_EQ(lines[1].bytes, frame);
    EXPECT_EQ(lines[2].bytes.toHex(), "7e");
    EXPECT_EQ(lines[3].bytes.toHex(), "0201434604") << "a dropped frame is traced too";
    for (const TraceLine& line : lines) {
        EXPECT_EQ(line.direction, "RX");
    }
}

TEST(SerialTraceFile, AFileThatCannotBeWrittenIsRefusedWithItsName) {
    installManualScheduler();
    try {
        // start throws an AppError whose text names the path, and it leaves no trace active.
        serialTrace::start("/nonexistent-folder/trace.txt");
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(QString(error.what()).contains("/nonexistent-folder/trace.txt"));
    }
    EXPECT_FALSE(serialTrace::active());
}

TEST(SerialTraceFile, TheSettingStartsATraceInTheProgramFolderAndStopsIt) {
    TemporaryDocuments documents;
    installManualScheduler();
    // followSetting reads the switch each time it is called and starts or stops the trace to
    // match.
    serialTrace::followSetting();
    EXPECT_FALSE(serialTrace::active()) << "off by default";

    settingsFile::saveToSettings(settingSwitches::serialTrace.settingKey, "1");
    serialTrace::followSetting();
    ASSERT_TRUE(serialTrace::active());
    // The trace file goes under Vexo/traces/ inside the documents folder that TemporaryDocuments
    // provides.
    EXPECT_TRUE(serialTrace::path().startsWith(documents.path() + "/Vexo/traces/"));
    serialTrace::sent(QByteArray::fromHex("0201414403"));
    // The path is kept before switching off because the file is read after the trace has stopped.
    const QString tracePath = serialTrace::path();

    settingsFile::saveToSettings(settingSwitches::serialTrace.settingKey, "0");
    serialTrace::followSetting();
    EXPECT_FALSE(serialTrace::active());
    // The TX line written by sent is on disk once the setting stops the trace.
    EXPECT_TRUE(readFileBytes(tracePath).endsWith(" TX 02 01 41 44 03\n"));
}
