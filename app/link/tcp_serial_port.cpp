/*
 * Carries a serial link over a TCP socket named "tcp:HOST:PORT". open resolves the name, tries
 * each resolved address with a non-blocking connect bounded by connectTimeoutMs, and keeps the
 * first socket that connects. write sends until every byte is gone. startReading hands a polling
 * read function to a PortReaderThread held in _reader; close releases that reader before it closes
 * the socket, and open calls close first.
 */
#include "link/tcp_serial_port.h"

#include "core/app_error.h"
#include "i18n/i18n_manager.h"
#include "link/port_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

SerialPortError socketError(const QString& what, int error = errno) {
    return SerialPortError(what + ": " + QString::fromLocal8Bit(std::strerror(error)));
}

// Host and port of "tcp:HOST:PORT"; the host may be a bracketed IPv6 address.
std::pair<QString, QString> hostAndPort(const QString& name) {
    // For "tcp:[::1]:5000", rest is "[::1]:5000", the last colon is at 5, host becomes "::1" and
    // port "5000"; taking the last colon keeps IPv6 colons in the host.
    const QString rest = name.mid(4);
    const int colon = static_cast<int>(rest.lastIndexOf(':'));
    // A missing colon (-1), an empty host (0) or an empty port after the colon throws.
    if (colon <= 0 || colon == rest.size() - 1) {
        throw SerialPortError(name + ": expected tcp:HOST:PORT");
    }
    QString host = rest.left(colon);
    if (host.startsWith('[') && host.endsWith(']')) {
        host = host.mid(1, host.size() - 2);
    }
    return {host, rest.mid(colon + 1)};
}

// Non-blocking connect with a time-out; gives the connected socket.
int connectTo(const addrinfo& address, int timeoutMs) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        throw socketError("socket");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, address.ai_addr, address.ai_addrlen) < 0 && errno != EINPROGRESS) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        errno = error; // the caller tells a refusal by it
        throw socketError("connect", error);
    }
    pollfd waiting{fd, POLLOUT, 0};
    // A poll result of 0 (time-out) or below ends the attempt; once the socket is writable,
    // SO_ERROR holds the outcome of the connect.
    if (::poll(&waiting, 1, timeoutMs) <= 0) {
        ::close(fd);
        throw SerialPortError("connect: timed out");
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
        ::close(fd);
        errno = error; // the caller tells a refusal by it
        throw socketError("connect", error);
    }
    return fd;
}

} // namespace

bool isTcpPortName(const QString& name) {
    return name.startsWith("tcp:");
}

TcpSerialPort::TcpSerialPort(QString name)
    : _name(std::move(name)), _dropped(std::make_shared<std::atomic<bool>>(false)) {}

TcpSerialPort::~TcpSerialPort() {
    close();
}

void TcpSerialPort::open() {
    close();
    const auto [host, port] = hostAndPort(_name);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.toUtf8().constData(), port.toUtf8().constData(), &hints, &found);
    if (status != 0) {
        throw SerialPortError(_name + ": " + QString::fromLocal8Bit(::gai_strerror(status)));
    }
    // Frees the address list on every way out, including the throws below.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    QString lastFailure;
    bool refused = false;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        try {
            _socket = connectTo(*address, connectTimeoutMs);
            // Each connection gets a fresh flag, so a flag set by an earlier reader, which keeps
            // its own copy, does not mark this socket dropped.
            _dropped = std::make_shared<std::atomic<bool>>(false);
            return;
        } catch (const SerialPortError& error) {
            // A refusal from any address wins over the failure message of the last address.
            refused = refused || errno == ECONNREFUSED;
            lastFailure = QString::fromUtf8(error.what());
        }
    }
    if (refused) {
        // Nothing listens at that address: the cause to name, not a silent device.
        throw SerialPortError(I18Manager::getStringOr("txtNetworkPortRefused",
                                                      "The network port %1 refused the connection: nothing "
                                                      "listens there. Check the address and that the serial "
                                                      "server runs.")
                                  .arg(_name));
    }
    throw SerialPortError(_name + ": " + lastFailure);
}

void TcpSerialPort::close() {
    _reader.reset();
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
    }
}

void TcpSerialPort::write(const QByteArray& bytes) {
    if (!isOpen()) {
        throw SerialPortError(_name + ": the connection is closed");
    }
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(_socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiting{_socket, POLLOUT, 0};
            // When the socket buffer is full, this waits up to writeTimeoutMs for room; a signal
            // during the wait just retries.
            const int ready = ::poll(&waiting, 1, writeTimeoutMs);
            if (ready < 0 && errno != EINTR) {
                throw socketError(_name + ": poll");
            }
            if (ready == 0) {
                throw SerialPortError(
                    QString("%1: the serial server took no data for %2 ms").arg(_name).arg(writeTimeoutMs));
            }
            continue;
        }
        if (count < 0) {
            throw socketError(_name + ": send");
        }
        // Partial sends advance the offset until all bytes are sent.
        sent += count;
    }
}

void TcpSerialPort::startReading(ChunkHandler onChunk, ErrorHandler onError) {
    _reader.reset();
    const int fd = _socket;
    const std::shared_ptr<std::atomic<bool>> dropped = _dropped;
    const QString name = _name;
    // Captures the descriptor, the flag and the name by value, so the function does not refer to
    // this port object.
    auto readSome = [fd, dropped, name](int timeoutMs) {
        pollfd waiting{fd, POLLIN, 0};
        // No data within timeoutMs, or a failed poll, yields an empty chunk rather than an error.
        if (::poll(&waiting, 1, timeoutMs) <= 0) {
            return QByteArray();
        }
        QByteArray chunk(4096, '\0');
        const ssize_t count = ::recv(fd, chunk.data(), static_cast<size_t>(chunk.size()), 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            return QByteArray();
        }
        // recv returning 0 means the server closed the stream; that, or any other error, marks the
        // connection dropped and throws.
        if (count <= 0) {
            dropped->store(true);
            throw count == 0 ? SerialPortError(name + ": the serial server closed the connection")
                             : socketError(name + ": recv");
        }
        chunk.resize(count);
        return chunk;
    };
    _reader = std::make_unique<PortReaderThread>(readSome, std::move(onChunk), std::move(onError));
}
