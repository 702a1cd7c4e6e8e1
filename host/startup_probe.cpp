/*
 * Times the start of the program up to the first paint of its window: markStart starts the shared
 * timer, and watch puts a filter on the window. At the window's first Paint event, the filter
 * prints the elapsed milliseconds and ends the event loop with status 0. Nothing is watched unless
 * VEXO_STARTUP_REPORT is set and not empty.
 */
#include "startup_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace startupProbe {

namespace {

QElapsedTimer _sinceStart;

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            // Reported once the paint itself is done, at the next turn of the event loop.
            QTimer::singleShot(0, [] {
                std::printf("startup: first paint after %lld ms\n",
                            static_cast<long long>(_sinceStart.elapsed()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool _seen = false;
};

bool wanted() {
    return !qEnvironmentVariableIsEmpty("VEXO_STARTUP_REPORT");
}

} // namespace

void markStart() {
    _sinceStart.start();
}

void watch(QWidget* window) {
    if (window == nullptr || !wanted()) {
        return;
    }
    // The filter's parent is the window, so it is deleted along with the window.
    window->installEventFilter(new FirstPaint(window));
}

} // namespace startupProbe
