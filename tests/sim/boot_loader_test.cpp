/*
 * Tests sim::BootLoader, the simulated device end of a firmware upload. take is fed raw bytes and
 * returns the answer bytes: ACK, NAK, CAN or nothing. received and taken report the accepted data
 * and block or line count, and cancelled reports a cancel. In binary mode the loader checks blocks
 * made by firmware::buildBlock and can write the accepted data to a file. In text mode it waits
 * for the handshake line before answering any line. SimFaults makes it NAK a block once, fall
 * silent or cancel.
 */
#include "link/firmware_format.h"
#include "sim/boot_loader.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sim;
using firmware::ACK;
using firmware::CAN;
using firmware::NAK;

namespace {

// Each payload is 64 copies of one character, so the accepted data shows which blocks were kept.
QByteArray data(char fill) {
    return QByteArray(64, fill);
}

QByteArray block(int number, const QByteArray& payload) {
    return firmware::buildBlock(number, payload, 0);
}

} // namespace

TEST(BootLoader, JudgesEachBinaryBlockAndKeepsTheAcceptedData) {
    QTemporaryDir folder;
    const QString file = folder.filePath("received.bin");
    // The first argument picks binary mode; with no faults, accepted data also goes to `file`.
    BootLoader loader(true, {}, file);
    QByteArray broken = block(2, data('b'));
    broken[40] = 'x'; // CRC no longer matches
    QByteArray badComplement = block(2, data('b'));
    badComplement[2] = 0;
    struct Step {
        QByteArray bytes;
        QByteArray answer;
    };
    // The steps run in order on one loader. Noise gets no answer, and block 2 before block 1 gets
    // NAK. A bad CRC or complement gets NAK without advancing, and resending block 1 replaces 'a'
    // with 'A'. A block split over two calls is answered once complete, and two blocks in one call
    // get two ACKs.
    const Step steps[] = {
        {"noise", {}},                             // not a block start
        {block(2, data('?')), QByteArray(1, NAK)}, // out of order
        {block(1, data('a')), QByteArray(1, ACK)},
        {broken, QByteArray(1, NAK)},
        {badComplement, QByteArray(1, NAK)},
        {block(1, data('A')), QByteArray(1, ACK)}, // the last one again replaces it
        {block(2, data('b')).left(30), {}},        // arrives in two chunks
        {block(2, data('b')).mid(30), QByteArray(1, ACK)},
        {block(3, data('c')) + block(4, data('d')), QByteArray(2, ACK)},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(loader.take(step.bytes), step.answer) << step.bytes.toHex().left(12).toStdString();
    }
    const QByteArray expected = data('A') + data('b') + data('c') + data('d');
    EXPECT_EQ(loader.received(), expected);
    EXPECT_EQ(loader.taken(), 4);
    EXPECT_EQ(readFileBytes(file), expected);
    // Two CAN bytes cancel the upload with no answer.
    EXPECT_EQ(loader.take(QByteArray(2, CAN)), QByteArray());
    EXPECT_TRUE(loader.cancelled());
}

// Lines before the handshake get no answer. After it, each line ending in '\r' gets ACK, and ":B"
// waits for "C\r". received keeps the lines as sent, and taken counts 2, leaving out the
// handshake.
TEST(BootLoader, TextNeedsTheHandshakeThenAnswersEachLine) {
    BootLoader loader(false, {}, {});
    EXPECT_EQ(loader.take(":0011\r"), QByteArray()) << "a wrong handshake is never answered";
    EXPECT_EQ(loader.take(":A\r"), QByteArray());
    EXPECT_EQ(loader.take(firmware::handshakeLine().toLatin1()), QByteArray(1, ACK));
    EXPECT_EQ(loader.take(":A\r:B"), QByteArray(1, ACK));
    EXPECT_EQ(loader.take("C\r"), QByteArray(1, ACK));
    EXPECT_EQ(loader.received(), ":A\r:BC\r");
    EXPECT_EQ(loader.taken(), 2);
}

// firmwareNakBlock = 2 makes the first block 2 get NAK and its resend get ACK. firmwareSilentAfter
// = 1 leaves block 2 unanswered. firmwareCancelAfter = 1 answers block 2 with CAN and keeps only
// block 1's data.
TEST(BootLoader, FaultOptionsNakOnceFallSilentOrCancel) {
    SimFaults nak;
    nak.firmwareNakBlock = 2;
    BootLoader naking(true, nak, {});
    EXPECT_EQ(naking.take(block(1, data('a')) + block(2, data('b')) + block(2, data('b'))),
              QByteArray(1, ACK) + NAK + ACK);

    SimFaults silent;
    silent.firmwareSilentAfter = 1;
    BootLoader silentLoader(true, silent, {});
    EXPECT_EQ(silentLoader.take(block(1, data('a')) + block(2, data('b'))), QByteArray(1, ACK));

    SimFaults cancel;
    cancel.firmwareCancelAfter = 1;
    BootLoader cancelling(true, cancel, {});
    EXPECT_EQ(cancelling.take(block(1, data('a')) + block(2, data('b'))), QByteArray(1, ACK) + CAN);
    EXPECT_TRUE(cancelling.cancelled());
    EXPECT_EQ(cancelling.received(), data('a'));
}
