#pragma once

#include "core/serial_port.h"

#include <QString>
#include <memory>

class PortReaderThread;

// A terminal device that libserialport cannot describe (a pseudo-terminal, a Bluetooth serial
// port such as /dev/rfcomm0): opened by its path and set up with termios directly. Only device
// nodes that are terminals open; anything else is refused with the system's reason.
class TtySerialPort : public SerialPort {
public:
    explicit TtySerialPort(QString path);
    ~TtySerialPort() override;

    QString name() const override { return _path; }
    void open() override;
    void configure(const SerialPortConfig& config) override;
    bool isOpen() const override { return _fd >= 0; }
    void close() override;
    void write(const QByteArray& bytes) override;
    void drain() override;
    void startReading(ChunkHandler onChunk, ErrorHandler onError) override;

    // A write that the device does not take within this time fails.
    static constexpr int writeTimeoutMs = 2000;

private:
    QString _path;
    int _fd = -1;
    std::unique_ptr<PortReaderThread> _reader;
};
