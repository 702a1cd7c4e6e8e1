/*
 * Tests TcpSerialPort, whose names take the form tcp:host:port, against a real loopback server
 * built on POSIX sockets. It checks that bytes travel both ways and that a server-side close
 * reaches the error callback and closes the port. It also checks that a refused or unparsable name
 * throws SerialPortError from open, and that a write the peer never drains fails after
 * writeTimeoutMs. Received chunks arrive on the port's reader thread, so the test guards its
 * buffer with a mutex and pumps the Qt event loop, with a 5 s limit, until a condition holds.
 */
#include "core/app_error.h"
#include "link/tcp_serial_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A one-connection loopback server on a free port.
class LoopbackServer {
public:
    // Binding to port 0 lets the system choose a free port; getsockname reads back the chosen one.
    // The backlog of one matches the single client each test connects.
    LoopbackServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    // Closes the accepted client before the listener.
    ~LoopbackServer() {
        closeClient();
        ::close(_listener);
    }
    // Blocks until a client connects, so it is called after the port's open.
    void accept() { _client = ::accept(_listener, nullptr, nullptr); }
    // Loops because recv may return fewer bytes than asked. It stops early on end of stream or
    // error and returns only the bytes actually received.
    QByteArray read(int count) {
        QByteArray bytes(count, '\0');
        int got = 0;
        while (got < count) {
            const ssize_t n = ::recv(_client, bytes.data() + got, static_cast<size_t>(count - got), 0);
            if (n <= 0) {
                break;
            }
            got += static_cast<int>(n);
        }
        return bytes.left(got);
    }
    void send(const QByteArray& bytes) {
        ::send(_client, bytes.constData(), static_cast<size_t>(bytes.size()), 0);
    }
    // Resets the descriptor to -1, so a second call, such as the one from the destructor, does
    // nothing.
    void closeClient() {
        if (_client >= 0) {
            ::close(_client);
            _client = -1;
        }
    }
    int port = 0;

private:
    int _listener = -1;
    int _client = -1;
};

// Lets the reader's posted calls run until the condition holds (real I/O, at most 5 s).
bool processEventsUntil(const std::function<bool()>& condition) {
    // Each pass runs pending events for up to 20 ms, so the condition is polled about every 20 ms.
    // The final call reports whether it held when the loop ended.
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

} // namespace

TEST(TcpSerialPort, CarriesBytesBothWaysAndReportsADroppedConnection) {
    LoopbackServer server;
    const QString name = QString("tcp:127.0.0.1:%1").arg(server.port);
    ASSERT_TRUE(isTcpPortName(name));
    TcpSerialPort port(name);
    port.open();
    server.accept();
    ASSERT_TRUE(port.isOpen());
    port.configure({}); // line settings belong to the server

    // Chunks arrive on the reader's own thread, the error on this one.
    std::mutex receiving;
    QByteArray received;
    QString error;
    port.startReading(
        [&](const QByteArray& chunk) {
            const std::lock_guard<std::mutex> lock(receiving);
            // Appends under the lock because this runs on the reader thread while the poll below
            // reads the buffer on this thread.
            received += chunk;
        },
        [&](const QString& e) { error = e; });
    port.write("\x02\x01\x41\x44\x03");
    EXPECT_EQ(server.read(5), QByteArray("\x02\x01\x41\x44\x03"));
    server.send("\x02\x01\x61\x64\x03");
    EXPECT_TRUE(processEventsUntil([&] {
        const std::lock_guard<std::mutex> lock(receiving);
        return received.size() == 5;
    }));

    // Closing the server side ends the stream. The reader reports this as an error, after which
    // the port is closed and a write throws.
    server.closeClient();
    EXPECT_TRUE(processEventsUntil([&] { return !error.isEmpty(); }));
    EXPECT_FALSE(port.isOpen());
    EXPECT_THROW(port.write("x"), SerialPortError);
}

TEST(TcpSerialPort, ARefusedOrMalformedNameIsAPortError) {
    // The port of a server created and destroyed at once: nothing listens there any more, so the
    // connection is expected to be refused.
    int unused = 0;
    {
        LoopbackServer closedAgain;
        unused = closedAgain.port;
    }
    TcpSerialPort refused(QString("tcp:127.0.0.1:%1").arg(unused));
    EXPECT_THROW(refused.open(), SerialPortError);
    EXPECT_FALSE(refused.isOpen());
    // The name has no port part after the host, so it cannot be parsed.
    TcpSerialPort malformed("tcp:nohostnoport");
    EXPECT_THROW(malformed.open(), SerialPortError);
}

// A server that accepts but never reads: the socket fills, and a write fails about 2 s later
// instead of holding the caller for ever.
TEST(TcpSerialPort, AWriteToAServerThatStoppedReadingFailsAfterItsTimeOut) {
    LoopbackServer server;
    TcpSerialPort port(QString("tcp:127.0.0.1:%1").arg(server.port));
    port.open();
    server.accept();
    // 64 KiB per write fills the socket buffers quickly, since the server never reads.
    const QByteArray block(64 * 1024, 'x');
    // Bounds the whole loop so the test ends even if no write ever fails; failure then stays
    // empty, and the assertion reports it.
    QDeadlineTimer limit(60000);
    QString failure;
    QElapsedTimer lastWrite;
    try {
        while (!limit.hasExpired()) {
            // Restarted before each write, so elapsed measures only the write that threw.
            lastWrite.start();
            port.write(block);
        }
    } catch (const SerialPortError& error) {
        failure = QString::fromUtf8(error.what());
    }
    ASSERT_FALSE(failure.isEmpty()) << "the write never gave up";
    EXPECT_TRUE(failure.contains("took no data")) << failure.toStdString();
    // The failing write must last at least writeTimeoutMs minus 100 ms and less than
    // writeTimeoutMs plus 3000 ms.
    EXPECT_GE(lastWrite.elapsed(), TcpSerialPort::writeTimeoutMs - 100);
    EXPECT_LT(lastWrite.elapsed(), TcpSerialPort::writeTimeoutMs + 3000);
}
