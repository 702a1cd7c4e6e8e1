#pragma once

#include "core/serial_port.h"

#include <atomic>
#include <memory>

class PortReaderThread;

// "tcp:HOST:PORT": a raw TCP connection to a serial server (ser2net in raw mode, Wi-Fi or
// Ethernet serial bridges). Line settings belong to the server, so configure does nothing;
// a refused or dropped connection is a SerialPortError like any port failure.
bool isTcpPortName(const QString& name);

class TcpSerialPort : public SerialPort {
public:
    explicit TcpSerialPort(QString name);
    ~TcpSerialPort() override;

    QString name() const override { return _name; }
    // Connects (at most connectTimeoutMs); throws SerialPortError when that fails.
    void open() override;
    void configure(const SerialPortConfig&) override {}
    bool isOpen() const override { return _socket >= 0 && !_dropped->load(); }
    void close() override;
    // Waits at most writeTimeoutMs at a time for room in a full socket, then throws
    // SerialPortError, so a server that stopped reading cannot hold the UI thread.
    void write(const QByteArray& bytes) override;
    void drain() override {}
    void startReading(ChunkHandler onChunk, ErrorHandler onError) override;

    static constexpr int connectTimeoutMs = 3000;
    static constexpr int writeTimeoutMs = 2000;

private:
    QString _name;
    int _socket = -1;
    // Set by the reader when the server closed the connection or it failed.
    std::shared_ptr<std::atomic<bool>> _dropped;
    std::unique_ptr<PortReaderThread> _reader;
};
