#pragma once

#include <QByteArray>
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

// One serial port. Every failing call throws SerialPortError with the library's message.
// All calls are made on the UI thread.
class SerialPort {
public:
    using ChunkHandler = std::function<void(const QByteArray&)>;
    using ErrorHandler = std::function<void(const QString&)>;

    virtual ~SerialPort() = default;

    virtual QString name() const = 0;
    // Opens for reading and writing; a failure to open leaves the port closed (see isOpen).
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
    // A new, closed port object for the name; throws SerialPortError when there is no such port.
    virtual std::shared_ptr<SerialPort> portByName(const QString& name) = 0;
};
