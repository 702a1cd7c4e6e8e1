/*
 * Opens a terminal device node by its path with POSIX calls, refuses anything that is not a
 * terminal or that another program holds, sets raw line settings with termios, writes with a
 * bounded wait, and hands reading to a PortReaderThread through a poll-and-read closure. open must
 * succeed before configure, write and startReading can use _fd. close destroys the reader before
 * closing the descriptor, and both open and the destructor call close, so reopening first drops
 * the old reader and descriptor.
 */
#include "link/tty_serial_port.h"

#include "link/port_holders.h"
#include "link/port_reader.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// errno is read when the call is made, so call this straight after the failing system call, before
// anything else can change errno.
SerialPortError systemError(const QString& what, int error = errno) {
    return SerialPortError(what + ": " + systemReason(error));
}

// Only these six rates are mapped; any other rate throws before tcsetattr runs, so the terminal
// keeps its previous settings.
speed_t speedOf(int baudRate) {
    switch (baudRate) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        throw SerialPortError(QString("no terminal speed for %1 baud").arg(baudRate));
    }
}

} // namespace

TtySerialPort::TtySerialPort(QString path) : _path(std::move(path)) {}

TtySerialPort::~TtySerialPort() {
    close();
}

void TtySerialPort::open() {
    close();
    const QByteArray path = QFile::encodeName(_path);
    // O_NONBLOCK makes write report EAGAIN (handled by poll in write) and lets read return at
    // once; O_NOCTTY keeps the device from becoming the process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before building the message, which may overwrite it.
        const int error = errno;
        const QString message = QString("open %1: %2").arg(_path, systemReason(error));
        // EACCES or EPERM gives AccessDenied with the device's access group, EBUSY gives InUse,
        // and any other error gives NotSerial with the system's reason.
        if (error == EACCES || error == EPERM) {
            throw PortOpenError(PortOpenError::Reason::AccessDenied, message,
                                portHolders::accessGroup(_path));
        }
        if (error == EBUSY) {
            throw PortOpenError(PortOpenError::Reason::InUse, message);
        }
        throw PortOpenError(PortOpenError::Reason::NotSerial, message, systemReason(error));
    }
    if (::isatty(fd) == 0) {
        const int error = errno;
        ::close(fd);
        throw PortOpenError(PortOpenError::Reason::NotSerial,
                            QString("%1: %2").arg(_path, systemReason(error)), systemReason(error));
    }
    // Both lock checks run on the open descriptor, and each failure closes it; _fd is set only
    // after every check passes, so a refused port stays closed.
    QString holder;
    if (!portHolders::lockPort(fd, _path, holder)) {
        ::close(fd);
        throw PortOpenError(PortOpenError::Reason::InUse, _path + ": locked by another program", holder);
    }
    holder = portHolders::lockFileHolder(_path);
    if (!holder.isEmpty()) {
        ::close(fd);
        throw PortOpenError(PortOpenError::Reason::InUse, _path + ": locked by " + holder, holder);
    }
    _fd = fd;
}

// Needs an open port: with _fd at -1, tcgetattr fails and this throws.
void TtySerialPort::configure(const SerialPortConfig& config) {
    termios settings{};
    if (::tcgetattr(_fd, &settings) != 0) {
        throw systemError(_path + ": tcgetattr");
    }
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    settings.c_cflag |= config.dataBits == 7 ? CS7 : CS8;
    if (config.stopBits == 2) {
        settings.c_cflag |= CSTOPB;
    }
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0, read returns at once with whatever is there; the reader's poll
    // does the waiting.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    const speed_t speed = speedOf(config.baudRate);
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0 ||
        ::tcsetattr(_fd, TCSANOW, &settings) != 0) {
        throw systemError(_path + ": tcsetattr");
    }
}

void TtySerialPort::close() {
    // The reader goes first so its closure's copy of the descriptor is not closed while the reader
    // still exists.
    _reader.reset();
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

void TtySerialPort::write(const QByteArray& bytes) {
    if (_fd < 0) {
        throw SerialPortError(_path + ": the port is closed");
    }
    qsizetype sent = 0;
    // Partial writes advance sent: 10000 bytes with 4096 taken leaves 5904 for the next call. Each
    // wait is limited separately, so the whole write can last longer than writeTimeoutMs while the
    // device keeps taking data.
    while (sent < bytes.size()) {
        const ssize_t count =
            ::write(_fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiting{_fd, POLLOUT, 0};
            const int ready = ::poll(&waiting, 1, writeTimeoutMs);
            if (ready == 0) {
                throw SerialPortError(
                    QString("%1: the port took no data for %2 ms").arg(_path).arg(writeTimeoutMs));
            }
            continue;
        }
        if (count < 0) {
            throw systemError(_path + ": write");
        }
        sent += count;
    }
}

void TtySerialPort::drain() {
    // A closed port does nothing; an interrupted tcdrain returns without an error.
    if (_fd >= 0 && ::tcdrain(_fd) != 0 && errno != EINTR) {
        throw systemError(_path + ": tcdrain");
    }
}

void TtySerialPort::startReading(ChunkHandler onChunk, ErrorHandler onError) {
    _reader.reset();
    const int fd = _fd;
    const QString path = _path;
    // The closure captures copies of the descriptor and path, not this.
    auto readSome = [fd, path](int timeoutMs) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, timeoutMs);
        // A timeout or a failed poll yields an empty chunk, meaning nothing was read this time.
        if (ready <= 0) {
            return QByteArray();
        }
        // Error or hang-up flags throw only when no data is readable, so pending bytes are still
        // delivered first.
        if ((waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (waiting.revents & POLLIN) == 0) {
            throw SerialPortError(path + ": the device is gone");
        }
        // At most 4096 bytes per call, shrunk to the count read; a count of 0 yields an empty
        // chunk.
        QByteArray chunk(4096, '\0');
        const ssize_t count = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            return QByteArray();
        }
        if (count < 0) {
            throw systemError(path + ": read");
        }
        chunk.resize(count);
        return chunk;
    };
    _reader = std::make_unique<PortReaderThread>(readSome, std::move(onChunk), std::move(onError));
}
