#pragma once

#include "core/serial_port.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The background reader of one open port: a worker thread that waits for received bytes
// with a short time-out (so it can be stopped) and hands each chunk to the chunk handler on
// this worker thread (the handler is thread-safe: see ReceiveGate); the error that ends
// reading is posted to the UI thread.
class PortReaderThread {
public:
    // Waits at most timeoutMs for bytes and gives those read (maybe none). Throws
    // SerialPortError when the port fails; runs on the worker thread.
    using ReadSome = std::function<QByteArray(int timeoutMs)>;

    PortReaderThread(ReadSome readSome, SerialPort::ChunkHandler onChunk, SerialPort::ErrorHandler onError);
    // Stops the worker and waits for it (at most one wait time-out).
    ~PortReaderThread();

    // Short, so closing a port (each port the search gives up, the end of a command) waits little.
    static constexpr int waitTimeoutMs = 10;

private:
    void run(const ReadSome& readSome, const SerialPort::ChunkHandler& onChunk,
             const SerialPort::ErrorHandler& onError);

    // Shared with posted calls, which are dropped once the reader was stopped.
    std::shared_ptr<std::atomic<bool>> _stopped;
    std::thread _thread;
};
