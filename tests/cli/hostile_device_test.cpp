// vexo-cli against devices that break the protocol: one that floods the line, one that sends a
// frame too long to be one, one that never answers a block, and a network port that refuses
// the connection. Each ends soon, says why, and holds little memory however much comes in.
#include "cli_runner.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray frame(char code, const QByteArray& data) {
    QByteArray bytes;
    bytes.append('\x02').append(static_cast<char>(data.size() + 1)).append(code).append(data);
    int sum = 0;
    for (const char b : bytes) {
        sum += static_cast<quint8>(b);
    }
    return bytes.append(static_cast<char>(sum & 0xFF)).append('\x03');
}

// A receiver (code 3) on a loopback TCP port that identifies itself, then answers the first
// block request with `afterRequest(0)`, `afterRequest(1)`, ... until the program hangs up (at
// most 60 s).
class HostileDevice {
public:
    explicit HostileDevice(std::function<QByteArray(int n)> afterRequest)
        : _afterRequest(std::move(afterRequest)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~HostileDevice() {
        _stop = true;
        _thread.join();
        ::close(_listener);
    }
    QString portName() const { return QString("tcp:127.0.0.1:%1").arg(port); }

    int port = 0;
    std::atomic<qint64> sentBytes{0};

private:
    void serve() {
        pollfd waiting{_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 30000) <= 0) {
            return;
        }
        const int client = ::accept(_listener, nullptr, nullptr);
        QByteArray inbound;
        bool flooding = false;
        QElapsedTimer running;
        running.start();
        for (int n = 0; !_stop && running.elapsed() < 60000;) {
            if (flooding) {
                const QByteArray chunk = _afterRequest(n++);
                const ssize_t sent =
                    ::send(client, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL);
                if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                    break; // the program hung up
                }
                sentBytes += std::max<ssize_t>(sent, 0);
            }
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, flooding ? 0 : 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            inbound.append(buffer, got);
            if (inbound.contains(QByteArray::fromHex("020743"))) { // an identification request
                inbound.clear();
                const QByteArray identity = QByteArray("HOSTILE0001") + QByteArray(2, '\0') +
                                            QByteArray("V1.0.0.0") + QByteArray(1, '\x03');
                const QByteArray answer = frame('c', identity);
                ::send(client, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
            } else if (inbound.contains(QByteArray::fromHex("020252"))) { // the first block request
                flooding = true;
            }
        }
        ::close(client);
    }

    std::function<QByteArray(int n)> _afterRequest;
    int _listener = -1;
    std::thread _thread;
    std::atomic<bool> _stop{false};
};

// Peak resident memory of the children this test process has waited for, in MiB.
long childrenPeakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// The sanitizers' runtime keeps freed memory in quarantine (256 MiB): the bound is generous
// there, and still far below what an unbounded queue reaches in seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr long memoryBoundMiB = 800;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long memoryBoundMiB = 800;
#else
constexpr long memoryBoundMiB = 100;
#endif
#else
constexpr long memoryBoundMiB = 100;
#endif

struct FloodCase {
    const char* name;
    QByteArray (*chunk)(int n);
};

QByteArray stxFlood(int) {
    return QByteArray(65536, '\x02');
}

QByteArray frameFlood(int n) {
    QByteArray chunk;
    while (chunk.size() < 65536) {
        chunk += frame('r', QByteArray(1, static_cast<char>(n++ & 0x7F)) + QByteArray(64, 'z'));
    }
    return chunk;
}

QByteArray garbageFlood(int n) {
    QByteArray chunk(65536, '\0');
    quint32 noise = 0x2545F491u * static_cast<quint32>(n + 1);
    for (char& b : chunk) {
        noise = noise * 1103515245u + 12345u;
        b = static_cast<char>(noise >> 16);
    }
    return chunk;
}

void PrintTo(const FloodCase& floodCase, std::ostream* out) {
    *out << floodCase.name;
}

class CliFlood : public testing::TestWithParam<FloodCase> {};

} // namespace

TEST_P(CliFlood, EndsTheConnectionSoonWithLittleMemory) {
    TemporaryDocuments documents;
    HostileDevice device(GetParam().chunk);
    QElapsedTimer elapsed;
    elapsed.start();
    const CliResult result = runCli(
        {"read", "--port", device.portName(), "--out", documents.path() + "/image.bin", "--timeout", "20"});
    EXPECT_LT(elapsed.elapsed(), 15000);
    EXPECT_EQ(result.status, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("sends more than it should")) << result.err.toStdString();
    EXPECT_LT(childrenPeakMiB(), memoryBoundMiB) << "after " << device.sentBytes << " bytes sent";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliFlood,
                         testing::Values(FloodCase{"stx", stxFlood}, FloodCase{"frames", frameFlood},
                                         FloodCase{"garbage", garbageFlood}),
                         [](const testing::TestParamInfo<FloodCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST(CliHostileDevice, AFrameTooLongIsNamedNotALostConnection) {
    TemporaryDocuments documents;
    HostileDevice device([](int n) { return n == 0 ? frame('r', QByteArray(199, 'y')) : QByteArray(); });
    const CliResult result = runCli(
        {"read", "--port", device.portName(), "--out", documents.path() + "/image.bin", "--timeout", "10"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("frame of 204 bytes")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("connection to the device was lost")) << result.err.toStdString();
}

TEST(CliHostileDevice, ARefusedNetworkPortIsNamedNotASilentDevice) {
    TemporaryDocuments documents;
    int closedPort = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closedPort = ntohs(address.sin_port);
        ::close(probe); // bound, never listened: a connection there is refused
    }
    const CliResult result = runCli({"read", "--port", QString("tcp:127.0.0.1:%1").arg(closedPort), "--out",
                                     documents.path() + "/image.bin", "--timeout", "1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("refused the connection")) << result.err.toStdString();
    // The diagnostic lines say why, without a stack trace: a refusal is no fault of the program.
    const CliResult verbose =
        runCli({"--verbose", "read", "--port", QString("tcp:127.0.0.1:%1").arg(closedPort), "--out",
                documents.path() + "/image.bin", "--timeout", "1"});
    EXPECT_EQ(verbose.status, 1);
    EXPECT_TRUE(verbose.err.contains("Serial port error: ")) << verbose.err.toStdString();
    EXPECT_FALSE(verbose.err.contains(QRegularExpression(R"(\+0x[0-9a-f]+\))"))) << verbose.err.toStdString();
}

// Block 3 never comes while block 2 is answered again and again: the read ends within its
// time-out from the last new block, naming block 3 (it used to run for ever).
TEST(CliHostileDevice, AReadStuckAtOneBlockEndsWithinItsTimeOut) {
    TemporaryDocuments documents;
    QElapsedTimer elapsed;
    elapsed.start();
    const CliResult result = runCli({"read", "--simulate", "receiver", "--sim-fault", "stall:3", "--out",
                                     documents.path() + "/image.bin", "--timeout", "3"});
    EXPECT_LT(elapsed.elapsed(), 12000);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("did not send block 3 of its data within 3 s"))
        << result.err.toStdString();
}
