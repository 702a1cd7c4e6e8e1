// The receive path fed arbitrary bytes in arbitrary chunks. Input: one byte h, then h % 16
// chunk sizes (1 + byte % 80 each, used in turn), then the bytes received.
// Properties: every frame it yields has STX first, ETX last and LEN + 4 bytes; the frames seen
// after each chunk are, in order, among the frames seen when the same bytes come one by one.
#include "fuzz_support.h"

#include "link/connection.h"
#include "link/frames.h"

#include <QList>
#include <vector>

namespace {

void checkFrame(const QByteArray& frame) {
    FUZZ_CHECK(frame.size() >= 4);
    FUZZ_CHECK(frame.front() == frames::STX);
    FUZZ_CHECK(frame.back() == frames::ETX);
    FUZZ_CHECK(frame.size() == static_cast<quint8>(frame.at(1)) + 4);
}

// Feeds the chunks to a connection of its own and takes the frame waiting after each one.
QList<QByteArray> receive(const QList<QByteArray>& chunks) {
    ConnectionListener unheard;
    Connection connection(unheard);
    QList<QByteArray> received;
    for (const QByteArray& chunk : chunks) {
        connection.handleReceivedChunk(chunk);
        if (connection.rxFrame) {
            checkFrame(*connection.rxFrame);
            received << *connection.rxFrame;
            connection.rxFrame.reset();
        }
    }
    return received;
}

bool isSubsequence(const QList<QByteArray>& part, const QList<QByteArray>& whole) {
    qsizetype next = 0;
    for (const QByteArray& frame : part) {
        while (next < whole.size() && whole.at(next) != frame) {
            ++next;
        }
        if (next == whole.size()) {
            return false;
        }
        ++next;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSupport::setUpOnce();
    if (size == 0) {
        return 0;
    }
    const QByteArray input = fuzzSupport::bytesOf(data, size);
    const qsizetype sizeCount = qMin<qsizetype>(static_cast<quint8>(input.at(0)) % 16, input.size() - 1);
    std::vector<int> sizes;
    for (qsizetype i = 1; i <= sizeCount; ++i) {
        sizes.push_back(1 + static_cast<quint8>(input.at(i)) % 80);
    }
    if (sizes.empty()) {
        sizes.push_back(static_cast<int>(input.size()));
    }
    const QByteArray bytes = input.mid(1 + sizeCount);

    QList<QByteArray> chunks;
    QList<QByteArray> singleBytes;
    for (qsizetype at = 0, turn = 0; at < bytes.size(); ++turn) {
        const int length = sizes[static_cast<size_t>(turn) % sizes.size()];
        chunks << bytes.mid(at, length);
        at += length;
    }
    for (const char b : bytes) {
        singleBytes << QByteArray(1, b);
    }
    const QList<QByteArray> chunked = receive(chunks);
    const QList<QByteArray> oneByOne = receive(singleBytes);
    FUZZ_CHECK(isSubsequence(chunked, oneByOne));
    return 0;
}
