#pragma once

#include <QCoreApplication>
#include <exception>
#include <functional>

// The program-wide error guard: an error that nothing else caught is printed as four lines
// and the program carries on. Every callback that the event loop runs goes through it.
namespace errorGuard {

void report(const std::exception& error);
void reportUnknown();

// Runs the work; prints and swallows any exception. Returns false when one was caught.
bool run(const std::function<void()>& work);

} // namespace errorGuard

// An application object whose event delivery runs inside the guard, so no exception ever
// crosses Qt's event loop. Base is QCoreApplication or QApplication.
template <class Base> class GuardedApplication : public Base {
public:
    GuardedApplication(int& argc, char** argv) : Base(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return Base::notify(receiver, event);
        } catch (const std::exception& error) {
            errorGuard::report(error);
        } catch (...) {
            errorGuard::reportUnknown();
        }
        return false;
    }
};
