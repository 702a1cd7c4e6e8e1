/*
 * Puts libserialport ports behind SerialPort and describes the machine's ports as SerialPortInfo.
 * portByName sends "tcp:" names to TcpSerialPort, names the library knows to LibSerialPort and
 * other existing files to TtySerialPort, and throws PortOpenError for a name with no file. A
 * LibSerialPort is opened, then configured, then read through a PortReaderThread that waits for
 * events and takes what is waiting. Closing or destroying the port stops that reader before the
 * library closes the port. A failing library call throws SerialPortError with the library's last
 * message.
 */
#include "link/libserialport_provider.h"

#include "core/app_error.h"
#include "core/console.h"
#include "link/port_holders.h"
#include "link/port_reader.h"
#include "link/port_search.h"
#include "link/tcp_serial_port.h"
#include "link/tty_serial_port.h"

#include <QFileInfo>

#include <cerrno>
#include <libserialport.h>

namespace {

// The library allocates the message; it is copied into a QString and then freed, so the caller
// never holds the C string.
QString lastError() {
    char* message = sp_last_error_message();
    const QString text = QString::fromLocal8Bit(message);
    sp_free_error_message(message);
    return text;
}

// Throws SerialPortError with the library's message when result is an error code.
int check(int result, const char* call) {
    // Library calls return a negative sp_return code on failure and SP_OK (0) or a count
    // otherwise, so a count such as sp_input_waiting's byte number passes straight through.
    if (result < 0) {
        throw SerialPortError(QString("%1: %2").arg(call, lastError()));
    }
    return result;
}

class LibSerialPort : public SerialPort {
public:
    explicit LibSerialPort(sp_port* port) : _port(port) {}
    // The reader thread stops first, because its reads use _port, which is closed and freed just
    // after.
    ~LibSerialPort() override {
        _reader.reset();
        sp_close(_port);
        sp_free_port(_port);
    }

    QString name() const override { return QString::fromLocal8Bit(sp_get_port_name(_port)); }

    // A refused opening carries the system's reason to the caller; no permission and a port
    // that another program holds (its exclusive mode, a flock() or a UUCP lock file) throw
    // PortOpenError. An open port holds a flock() of its own until it is closed.
    void open() override {
        const QString portName = name();
        if (sp_open(_port, SP_MODE_READ_WRITE) != SP_OK) {
            // The error code is taken before anything else: EACCES or EPERM means AccessDenied
            // with the group that may open the port, EBUSY means InUse, and any other code a plain
            // SerialPortError.
            const int error = sp_last_error_code();
            const QString message = QString("sp_open: %1").arg(lastError());
            if (error == EACCES || error == EPERM) {
                throw PortOpenError(PortOpenError::Reason::AccessDenied, message,
                                    portHolders::accessGroup(portName));
            }
            if (error == EBUSY) {
                throw PortOpenError(PortOpenError::Reason::InUse, message);
            }
            throw SerialPortError(message);
        }
        // When the handle cannot be read, the flock() step is skipped and only the lock file is
        // checked; a refused lock closes the port again, so a failed open leaves nothing open.
        int descriptor = -1;
        QString holder;
        if (sp_get_port_handle(_port, &descriptor) == SP_OK &&
            !portHolders::lockPort(descriptor, portName, holder)) {
            sp_close(_port);
            throw PortOpenError(PortOpenError::Reason::InUse, portName + ": locked by another program",
                                holder);
        }
        // A lock file naming any holder refuses the port even after the flock() was taken; closing
        // the port releases that flock().
        holder = portHolders::lockFileHolder(portName);
        if (!holder.isEmpty()) {
            sp_close(_port);
            throw PortOpenError(PortOpenError::Reason::InUse, portName + ": locked by " + holder, holder);
        }
    }

    // The fields are set on a fresh config and applied to the port only by the last call, so a
    // failing setter leaves the port's settings as they were. Parity is none and every flow
    // control is off. The config is freed on the failing path and on the normal one.
    void configure(const SerialPortConfig& config) override {
        sp_port_config* settings = nullptr;
        check(sp_new_config(&settings), "sp_new_config");
        try {
            check(sp_set_config_baudrate(settings, config.baudRate), "sp_set_config_baudrate");
            check(sp_set_config_bits(settings, config.dataBits), "sp_set_config_bits");
            check(sp_set_config_stopbits(settings, config.stopBits), "sp_set_config_stopbits");
            check(sp_set_config_parity(settings, SP_PARITY_NONE), "sp_set_config_parity");
            check(sp_set_config_rts(settings, SP_RTS_OFF), "sp_set_config_rts");
            check(sp_set_config_cts(settings, SP_CTS_IGNORE), "sp_set_config_cts");
            check(sp_set_config_dtr(settings, SP_DTR_OFF), "sp_set_config_dtr");
            check(sp_set_config_dsr(settings, SP_DSR_IGNORE), "sp_set_config_dsr");
            check(sp_set_config_xon_xoff(settings, SP_XONXOFF_DISABLED), "sp_set_config_xon_xoff");
            check(sp_set_config(_port, settings), "sp_set_config");
        } catch (...) {
            sp_free_config(settings);
            throw;
        }
        sp_free_config(settings);
    }

    // The port counts as open only when the library gives a handle above zero.
    bool isOpen() const override {
        int handle = 0;
        return sp_get_port_handle(_port, &handle) == SP_OK && handle > 0;
    }

    // The reader stops before sp_close, so no read runs on a closed port; the sp_port stays
    // allocated, and open() can be called again.
    void close() override {
        _reader.reset();
        sp_close(_port);
    }

    // Returns once the bytes are handed to the driver; drain() waits until they have left.
    void write(const QByteArray& bytes) override {
        check(sp_nonblocking_write(_port, bytes.constData(), static_cast<size_t>(bytes.size())),
              "sp_nonblocking_write");
    }

    void drain() override { check(sp_drain(_port), "sp_drain"); }

    // An earlier reader is stopped first. The lambda captures the raw sp_port, not this; the
    // reader is always reset before the port is closed or freed, so that pointer stays valid while
    // the thread runs.
    void startReading(ChunkHandler onChunk, ErrorHandler onError) override {
        _reader.reset();
        sp_port* port = _port;
        _reader =
            std::make_unique<PortReaderThread>([port](int timeoutMs) { return readSome(port, timeoutMs); },
                                               std::move(onChunk), std::move(onError));
    }

private:
    // Worker thread: waits for receive-ready or error events, then reads what is waiting.
    static QByteArray readSome(sp_port* port, int timeoutMs) {
        // A new event set is made on each call and freed on both paths. sp_wait returns after an
        // event or timeoutMs, and an empty chunk means nothing was waiting. The read may take
        // fewer bytes than were waiting, so the chunk is cut to the count read: 12 waiting and 10
        // read give 10 bytes.
        sp_event_set* events = nullptr;
        check(sp_new_event_set(&events), "sp_new_event_set");
        QByteArray chunk;
        try {
            check(sp_add_port_events(events, port, static_cast<sp_event>(SP_EVENT_RX_READY | SP_EVENT_ERROR)),
                  "sp_add_port_events");
            check(sp_wait(events, static_cast<unsigned>(timeoutMs)), "sp_wait");
            const int waiting = check(sp_input_waiting(port), "sp_input_waiting");
            if (waiting > 0) {
                chunk.resize(waiting);
                const int got = check(sp_nonblocking_read(port, chunk.data(), static_cast<size_t>(waiting)),
                                      "sp_nonblocking_read");
                chunk.resize(got);
            }
        } catch (...) {
            sp_free_event_set(events);
            throw;
        }
        sp_free_event_set(events);
        return chunk;
    }

    sp_port* _port;
    std::unique_ptr<PortReaderThread> _reader;
};

// Missing strings become empty and present ones are trimmed. USB strings and ids are read only for
// USB ports; the ids keep SerialPortInfo's own values when the library cannot give them.
SerialPortInfo describe(const sp_port* port) {
    const auto text = [](const char* value) {
        return value == nullptr ? QString() : QString::fromUtf8(value).trimmed();
    };
    SerialPortInfo info;
    info.name = QString::fromLocal8Bit(sp_get_port_name(port));
    info.description = text(sp_get_port_description(port));
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
        info.manufacturer = text(sp_get_port_usb_manufacturer(port));
        info.product = text(sp_get_port_usb_product(port));
        info.serialNumber = text(sp_get_port_usb_serial(port));
        int vid = -1;
        int pid = -1;
        if (sp_get_port_usb_vid_pid(port, &vid, &pid) == SP_OK) {
            info.usbVid = vid;
            info.usbPid = pid;
        }
    }
    return info;
}

} // namespace

QStringList LibSerialPortProvider::listPortNames() {
    QStringList names;
    for (const SerialPortInfo& port : listPorts()) {
        names << port.name;
    }
    return names;
}

QList<SerialPortInfo> LibSerialPortProvider::listPorts() {
    sp_port** ports = nullptr;
    // A failed enumeration gives an empty list, not an error.
    if (sp_list_ports(&ports) != SP_OK) {
        return {};
    }
    QList<SerialPortInfo> list;
    // The library's array ends with a null entry.
    for (int i = 0; ports[i] != nullptr; ++i) {
        list << describe(ports[i]);
    }
    sp_free_port_list(ports);
    return list;
}

// The order of checks matters: "tcp:" names never reach the library, and a file the library cannot
// describe still opens as a terminal device.
std::shared_ptr<SerialPort> LibSerialPortProvider::portByName(const QString& name) {
    if (isTcpPortName(name)) {
        return std::make_shared<TcpSerialPort>(name);
    }
    sp_port* port = nullptr;
    const QByteArray localName = name.toLocal8Bit();
    if (sp_get_port_by_name(localName.constData(), &port) == SP_OK) {
        return std::make_shared<LibSerialPort>(port);
    }
    // The library's reason is kept for the log line below before other calls run.
    const QString reason = lastError();
    if (!QFileInfo::exists(name)) {
        // The user is told which ports do exist.
        throw PortOpenError(PortOpenError::Reason::Missing, name + ": no such port", existingPortsText());
    }
    // A node the library cannot describe (a pseudo-terminal, /dev/rfcomm0): opened directly; its
    // opening names the system's reason when it is no serial port.
    console::printLine("sp_get_port_by_name: " + reason + "; " + name + " is opened as a terminal device");
    return std::make_shared<TtySerialPort>(name);
}

// A new provider is built on each call, so the list is taken afresh.
QString existingPortsText() {
    return LibSerialPortProvider().listPortNames().join(", ");
}

// Empty names, "tcp:" names and existing files give no problem; only a local name with no file
// gets PortSearch's line.
QString missingPortProblem(const QString& name) {
    if (name.isEmpty() || isTcpPortName(name) || QFileInfo::exists(name)) {
        return {};
    }
    return PortSearch::missingPortLine(name, existingPortsText());
}

// /dev/serial/by-id/x linking to /dev/ttyUSB0 gives /dev/ttyUSB0; a link with no existing target
// has an empty canonical path and keeps its own name.
QString resolvedPortName(const QString& name) {
    const QFileInfo info(name);
    if (isTcpPortName(name) || !info.isSymLink()) {
        return name;
    }
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? name : target;
}

SinglePortProvider::SinglePortProvider(QString name, std::unique_ptr<SerialPortProvider> ports)
    : _name(std::move(name)), _ports(std::move(ports)) {}

// With a name, only that port is listed, and it is listed under its resolved name; portByName
// still goes through the full provider.
std::unique_ptr<SerialPortProvider> machineSerialPorts(const QString& portName) {
    auto ports = std::make_unique<LibSerialPortProvider>();
    if (portName.isEmpty()) {
        return ports;
    }
    return std::make_unique<SinglePortProvider>(resolvedPortName(portName), std::move(ports));
}

// The one entry always carries the name. The library's description is added when the library knows
// the port, and that looked-up sp_port is freed at once.
QList<SerialPortInfo> SinglePortProvider::listPorts() {
    SerialPortInfo info;
    info.name = _name;
    sp_port* port = nullptr;
    const QByteArray localName = _name.toLocal8Bit();
    if (!isTcpPortName(_name) && sp_get_port_by_name(localName.constData(), &port) == SP_OK) {
        info = describe(port);
        sp_free_port(port);
    }
    return {info};
}
