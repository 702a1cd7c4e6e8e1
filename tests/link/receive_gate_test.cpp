// The receive path between a port's reader and the work loop: frames assembled, a bounded
// number of bytes kept, a device that floods the line stopped at once.
#include "link/frames.h"
#include "link/receive_gate.h"

#include <gtest/gtest.h>

namespace {

using Kind = ReceiveGate::Item::Kind;

QByteArray blockAnswer(int block) {
    return frames::buildFrame(frames::CMD_GET_DATA_RESP,
                              QByteArray(1, static_cast<char>(block)) + QByteArray(64, 'x'));
}

qsizetype bytesHeld(const QList<ReceiveGate::Item>& items) {
    qsizetype total = 0;
    for (const auto& item : items) {
        total += item.bytes.size();
    }
    return total;
}

struct FloodCase {
    const char* name;
    QByteArray (*pattern)(int n); // the n-th 4 KiB chunk of the flood
};

QByteArray stxFlood(int) {
    return QByteArray(4096, frames::STX);
}

QByteArray frameFlood(int n) {
    QByteArray chunk;
    while (chunk.size() < 4096) {
        chunk += blockAnswer(n++);
    }
    return chunk;
}

QByteArray garbage(int n) {
    QByteArray chunk(4096, '\0');
    quint32 noise = 0x9E3779B9u * static_cast<quint32>(n + 1);
    for (char& b : chunk) {
        noise = noise * 1103515245u + 12345u;
        b = static_cast<char>(noise >> 16);
    }
    return chunk;
}

void PrintTo(const FloodCase& floodCase, std::ostream* out) {
    *out << floodCase.name;
}

class Flood : public testing::TestWithParam<FloodCase> {};

} // namespace

// 16 MiB without a single write in between: what waits never passes two answer budgets, the
// flood is told once, and nothing more is kept after it.
TEST_P(Flood, IsStoppedAtTheBudgetAndToldOnce) {
    int wakes = 0;
    ReceiveGate gate([&wakes] { ++wakes; });
    for (int n = 0; n < 4096; ++n) {
        gate.feed(GetParam().pattern(n));
    }
    const QList<ReceiveGate::Item> items = gate.take();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last().kind, Kind::Flooded);
    EXPECT_LE(bytesHeld(items), 2 * ReceiveGate::answerBudgetBytes);
    EXPECT_LE(wakes, 1);
    gate.feed(GetParam().pattern(0));
    gate.wrote(false, false); // a write after the flood does not reopen the gate
    gate.feed(GetParam().pattern(1));
    EXPECT_TRUE(gate.take().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Flood,
                         testing::Values(FloodCase{"stx", stxFlood}, FloodCase{"frames", frameFlood},
                                         FloodCase{"garbage", garbage}),
                         [](const testing::TestParamInfo<FloodCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A device that answers every request, and once in a while twice, over a long read.
TEST(ReceiveGate, AnswersBetweenWritesNeverFlood) {
    ReceiveGate gate(nullptr);
    for (int block = 0; block < 2000; ++block) {
        gate.wrote(false, false);
        gate.feed(blockAnswer(block));
        if (block % 7 == 0) {
            gate.feed(blockAnswer(block)); // a repeated answer
        }
        const QList<ReceiveGate::Item> items = gate.take();
        ASSERT_EQ(items.size(), 1) << "block " << block;
        EXPECT_EQ(items.first().kind, Kind::Frame);
        EXPECT_EQ(items.first().bytes, blockAnswer(block));
    }
}

TEST(ReceiveGate, AssemblesAcrossChunksAndWakesOncePerBatch) {
    int wakes = 0;
    ReceiveGate gate([&wakes] { ++wakes; });
    const QByteArray answer = blockAnswer(5);
    gate.feed(answer.left(30));
    EXPECT_EQ(wakes, 0) << "half a frame wakes no one";
    gate.feed(answer.mid(30));
    gate.feed(QByteArray::fromHex("ff00"
                                  "0201414403"));
    EXPECT_EQ(wakes, 1) << "once until taken";
    const QList<ReceiveGate::Item> items = gate.take();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).kind, Kind::Stray);
    EXPECT_EQ(items.at(0).bytes, QByteArray::fromHex("ff00"));
    // The answer was not taken before the next frame began: only the later one reaches the loop.
    EXPECT_EQ(items.at(1).kind, Kind::Frame);
    EXPECT_EQ(items.at(1).bytes, QByteArray::fromHex("0201414403"));
    gate.feed(answer);
    EXPECT_EQ(wakes, 2);
}

// LEN 200 with its ETX in place is a frame too long to be one; without the ETX it is noise.
TEST(ReceiveGate, AFrameLongerThanAnyTheDeviceSendsIsTold) {
    ReceiveGate gate(nullptr);
    QByteArray tooLong = frames::buildFrame('r', QByteArray(199, 'y'));
    ASSERT_EQ(tooLong.size(), 204);
    gate.feed(tooLong);
    QList<ReceiveGate::Item> items = gate.take();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().kind, Kind::TooLong);
    EXPECT_EQ(items.first().bytes.size(), 204);

    tooLong.back() = 0x04;
    gate.feed(tooLong);
    items = gate.take();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().kind, Kind::NoEtx);

    const QByteArray longest = blockAnswer(1);
    ASSERT_EQ(longest.size(), ReceiveGate::maxFrameLength);
    gate.feed(longest);
    EXPECT_EQ(gate.take().first().kind, Kind::Frame);
}

TEST(ReceiveGate, InFirmwareModeBytesComeAsTheyCame) {
    ReceiveGate gate(nullptr);
    gate.feed(QByteArray::fromHex("0201"));
    gate.wrote(true, false);
    gate.feed(QByteArray::fromHex("06"));
    gate.feed(QByteArray::fromHex("1506"));
    const QList<ReceiveGate::Item> items = gate.take();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().kind, Kind::Raw);
    EXPECT_EQ(items.first().bytes, QByteArray::fromHex("061506"));
}

// Each write gives the device a fresh budget, not one more: a device that answered 500
// requests and then floods is stopped after as many bytes as one that floods at its first
// answer, in both modes, while the program takes everything as it comes.
TEST(ReceiveGate, AFloodAfterManyAnswersIsStoppedAsSoonAsOneAtOnce) {
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "firmware mode" : "frames");
        // Bytes the gate passes after a write before it tells the flood (the flood: a block
        // answer over and over, a byte at a time).
        const auto passedBeforeFlood = [raw](ReceiveGate& gate) {
            gate.wrote(raw, false);
            const QByteArray answer = blockAnswer(3);
            for (qsizetype sent = 0; sent < 100 * ReceiveGate::answerBudgetBytes; ++sent) {
                gate.feed(answer.mid(sent % answer.size(), 1));
                for (const ReceiveGate::Item& item : gate.take()) {
                    if (item.kind == Kind::Flooded) {
                        return sent;
                    }
                }
            }
            return qsizetype(-1);
        };
        ReceiveGate atOnce(nullptr);
        const qsizetype limit = passedBeforeFlood(atOnce);
        ASSERT_GT(limit, 0);

        ReceiveGate later(nullptr);
        for (int block = 0; block < 500; ++block) {
            later.wrote(raw, false);
            later.feed(raw ? QByteArray::fromHex("06") : blockAnswer(block));
            ASSERT_EQ(later.take().size(), 1) << "block " << block;
        }
        EXPECT_EQ(passedBeforeFlood(later), limit);
    }
}
