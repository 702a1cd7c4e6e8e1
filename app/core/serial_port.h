#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Line settings of a port. The device link always uses 8 data bits, no parity, 1 stop bit,
// RTS and DTR off, CTS, DSR and XON/XOFF ignored; only the baud rate changes.
struct SerialPortConfig {
    int baudRate = 38400;
    int dataBits = 8;
    int stopBits = 1;
};

// What the machine tells about a port besides its name. The USB fields are empty (ids -1)
// for ports that are not USB adapters or when the system does not say.
struct SerialPortInfo {
    QString name;         // the device path ("/dev/ttyUSB0", "COM3")
    QString description;  // the system's description; may be the name itself
    QString manufacturer; // USB maker string ("FTDI")
    QString product;      // USB product string ("FT232R USB UART")
    QString serialNumber; // USB serial number
    int usbVid = -1;
    int usbPid = -1;
};

// A port the system refused to open for a reason the user can mend: no permission for the
// device file, or another program holds it. Other refusals stay plain SerialPortErrors.
class PortOpenError : public SerialPortError {
public:
    enum class Reason { AccessDenied, InUse, Missing, NotSerial };
    // detail: for AccessDenied the group that may open the port ("dialout"); for InUse the
    // other program's name when known; for Missing the ports that exist, comma-separated; for
    // NotSerial the system's reason; may be empty.
    PortOpenError(Reason reason, const QString& message, QString detail = {})
        : SerialPortError(message), _reason(reason), _detail(std::move(detail)) {}
    Reason reason() const { return _reason; }
    const QString& detail() const { return _detail; }

private:
    Reason _reason;
    QString _detail;
};

// One serial port. Every failing call throws SerialPortError with the library's message.
// All calls are made on the UI thread.
class SerialPort {
public:
    using ChunkHandler = std::function<void(const QByteArray&)>;
    using ErrorHandler = std::function<void(const QString&)>;

    virtual ~SerialPort() = default;

    virtual QString name() const = 0;
    // Opens for reading and writing; a failure to open leaves the port closed (see isOpen).
    // A refusal the user can mend throws PortOpenError.
    virtual void open() = 0;
    virtual void configure(const SerialPortConfig& config) = 0;
    virtual bool isOpen() const = 0;
    // Closing also stops the reader.
    virtual void close() = 0;
    // Writes without blocking.
    virtual void write(const QByteArray& bytes) = 0;
    // Blocks until the written bytes have left the computer.
    virtual void drain() = 0;
    // Starts delivering received chunks on the port's reader: a worker thread of its own for
    // machine ports, the UI thread for simulated ones, so onChunk must be thread-safe. A read
    // error, after which reading stops, reaches onError on the UI thread.
    virtual void startReading(ChunkHandler onChunk, ErrorHandler onError) = 0;
};

// The serial ports of the machine (or simulated ones).
class SerialPortProvider {
public:
    virtual ~SerialPortProvider() = default;
    // Names of the available ports; a listing error gives an empty list.
    virtual QStringList listPortNames() = 0;
    // The same ports with what the system tells about them; by default the names alone.
    virtual QList<SerialPortInfo> listPorts();
    // A new, closed port object for the name; throws SerialPortError when there is no such port.
    virtual std::shared_ptr<SerialPort> portByName(const QString& name) = 0;
};

// The port as a person knows it: "FT232R USB UART (FTDI) — /dev/ttyUSB0" for a USB adapter,
// "Description — name" when the system's description tells more than the name, else the name.
QString portLabel(const SerialPortInfo& port);
