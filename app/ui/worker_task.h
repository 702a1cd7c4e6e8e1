#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

// Runs `work` in a thread of its own, then `done` with its result on the thread of `context` (the
// UI thread), unless `context` is gone by then. `work` must not throw. The thread deletes itself
// once it ended; the returned pointer serves to wait for it (hold it in a QPointer).
template <class Result>
QThread* runInWorker(QObject* context, std::function<Result()> work, std::function<void(Result&)> done) {
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([work = std::move(work), result] { *result = work(); });
    // finished is emitted in the worker, so both calls are queued to the objects' own thread.
    QObject::connect(thread, &QThread::finished, context,
                     [result, done = std::move(done)] { done(*result); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}
