/*
 * Runs the blocking reads of one port on a thread of its own and reaches the UI thread only for
 * the error that ends reading. Both sides share the stop flag, so the destructor, by setting it
 * and joining, ends reading and drops any error still queued.
 */
#include "link/port_reader.h"

#include "core/app_error.h"
#include "core/error_guard.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Runs the call on the UI thread unless the reader was stopped in between.
void postToUiThread(const std::shared_ptr<std::atomic<bool>>& stopped, std::function<void()> call) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no UI thread to post to, and the call is dropped.
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [stopped, call = std::move(call)] {
            // Checked when the call runs, not when it was posted: a reader destroyed in between
            // drops it.
            if (!stopped->load()) {
                errorGuard::run(call);
            }
        },
        Qt::QueuedConnection);
}

} // namespace

PortReaderThread::PortReaderThread(ReadSome readSome, SerialPort::ChunkHandler onChunk,
                                   SerialPort::ErrorHandler onError)
    : _stopped(std::make_shared<std::atomic<bool>>(false)) {
    _thread = std::thread([this, readSome = std::move(readSome), onChunk = std::move(onChunk),
                           onError = std::move(onError)] { run(readSome, onChunk, onError); });
}

PortReaderThread::~PortReaderThread() {
    _stopped->store(true);
    if (_thread.joinable()) {
        _thread.join();
    }
}

void PortReaderThread::run(const ReadSome& readSome, const SerialPort::ChunkHandler& onChunk,
                           const SerialPort::ErrorHandler& onError) {
    const std::shared_ptr<std::atomic<bool>> stopped = _stopped;
    while (!stopped->load()) {
        try {
            const QByteArray chunk = readSome(waitTimeoutMs);
            // A chunk read while the reader was being stopped is discarded.
            if (!chunk.isEmpty() && !stopped->load()) {
                onChunk(chunk);
            }
        } catch (const SerialPortError& error) {
            const QString message = QString::fromUtf8(error.what());
            postToUiThread(stopped, [onError, message] { onError(message); });
            return;
        }
    }
}
