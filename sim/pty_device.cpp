/*
 * Serves a SimulatedDevice on a pseudo-terminal, so a program reaches it through its ordinary
 * serial port code. The constructor opens the master side, opens the slave side and holds it in
 * raw mode, then attaches a SimulatedSerialPort to the device. Bytes the program writes wake the
 * QSocketNotifier on the master and go to that port's write. What the device delivers comes back
 * through startReading into writeToProgram. A read that ends, a failed write or a port error leads
 * to close(), which drops the notifier, closes both descriptors and calls the closed handler.
 */
#include "sim/pty_device.h"

#include "core/app_error.h"
#include "core/serial_port.h"
#include "sim/simulated_port.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

[[noreturn]] void fail(const char* call) {
    throw std::runtime_error(std::string("pseudo-terminal: ") + call + ": " + std::strerror(errno));
}

} // namespace

PtyDevice::PtyDevice(std::shared_ptr<SimulatedDevice> device) : _device(std::move(device)) {
    _master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (_master < 0) {
        fail("posix_openpt");
    }
    // Not inherited by programs started from here: a copy of the master side in a child
    // would keep the terminal up after close().
    fcntl(_master, F_SETFD, FD_CLOEXEC);
    const char* name = nullptr;
    if (grantpt(_master) != 0 || unlockpt(_master) != 0 || (name = ptsname(_master)) == nullptr) {
        // errno is saved across close so that fail reports the error of the call that failed, not
        // that of close.
        const int error = errno;
        ::close(_master);
        errno = error;
        fail("ptsname");
    }
    _slaveName = QString::fromLocal8Bit(name);
    _slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (_slave < 0 || tcgetattr(_slave, &raw) != 0) {
        const int error = errno;
        // No closed handler can be set yet during construction, so this close only releases the
        // descriptors.
        close();
        errno = error;
        fail("open");
    }
    // Raw from the start: no echo of the device's answers back to it before the program
    // configures the port.
    cfmakeraw(&raw);
    tcsetattr(_slave, TCSANOW, &raw);

    _port = std::make_shared<SimulatedSerialPort>(_slaveName, _device, true);
    _port->open();
    SerialPortConfig config;
    config.baudRate = 38400;
    _port->configure(config);
    // Device output is pushed onto the master side; a port error closes the master, as an unplug
    // would.
    _port->startReading([this](const QByteArray& chunk) { writeToProgram(chunk); },
                        [this](const QString&) { close(); });
    _notifier = std::make_unique<QSocketNotifier>(_master, QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, [this] { readFromProgram(); });
}

PtyDevice::~PtyDevice() {
    // The handler is cleared first, so destruction closes without calling it.
    _closed = nullptr;
    close();
}

void PtyDevice::close() {
    // The notifier goes first, so no read can fire on a descriptor that has already been closed.
    _notifier.reset();
    if (_slave >= 0) {
        ::close(_slave);
        _slave = -1;
    }
    // A second close finds the master already at -1 and returns here, so the handler runs at most
    // once for each open master.
    if (_master < 0) {
        return;
    }
    ::close(_master);
    _master = -1;
    if (_closed) {
        _closed();
    }
}

void PtyDevice::readFromProgram() {
    char buffer[4096];
    const ssize_t got = ::read(_master, buffer, sizeof buffer);
    if (got <= 0) {
        // EAGAIN from the non-blocking master, or EINTR, is not an end. A zero-byte read or any
        // other error closes.
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        close();
        return;
    }
    try {
        _port->write(QByteArray(buffer, static_cast<qsizetype>(got)));
    } catch (const SerialPortError&) {
        close(); // the device is gone
    }
}

void PtyDevice::writeToProgram(const QByteArray& bytes) {
    qsizetype sent = 0;
    // Loops until every byte is written or the master has closed. When the terminal buffer is
    // full, it waits up to 100 ms for POLLOUT and tries again, blocking the calling thread for
    // those waits.
    while (_master >= 0 && sent < bytes.size()) {
        const ssize_t written =
            ::write(_master, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
        if (written > 0) {
            sent += written;
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd writable{_master, POLLOUT, 0};
            poll(&writable, 1, 100);
        } else {
            close();
        }
    }
}

} // namespace sim
