/*
 * Turns key events into the edit mode of the wireless-ID fields. An application-wide event filter
 * passes each key press and non-repeat release at a window to _onKey, inside errorGuard. _onKey
 * tracks Control in mainModule::controlKeyDown. A press whose label contains "E" while Control is
 * down enables editing. A release whose label contains "D" with Control still down takes over the
 * typed IDs and disables editing. setEditable sets the rows, signals open screens and requests a
 * window refresh.
 */
#include "ui/edit_mode_keys.h"

#include "core/console.h"
#include "core/error_guard.h"
#include "core/window_refresh.h"
#include "model/row_editing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace mainModule {
bool controlKeyDown = false;
} // namespace mainModule

namespace {

void setEditable(bool editable) {
    setRowsEditable(editable);
    emit editModeNotifier().changed();
    windowRefresh::request();
}

// Sees each key event once: at the window it was sent to, before any widget has it.
class KeyHandler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!watched->isWindowType() || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are dropped, so a held key reports only its repeated presses,
        // which _onKey logs as repeats.
        if (key->isAutoRepeat() && type == QEvent::KeyRelease) {
            return false;
        }
        errorGuard::run([&] { _onKey(type, keyLabel(key->key()), key->isAutoRepeat()); });
        return false;
    }
};

} // namespace

EditModeNotifier& editModeNotifier() {
    static EditModeNotifier notifier;
    return notifier;
}

void enableEditableControls() {
    setEditable(true);
}

void disableEditableControls() {
    setEditable(false);
}

QString keyLabel(int key) {
    if (key == Qt::Key_Control) {
        return QStringLiteral("Control");
    }
    return QKeySequence(key).toString();
}

bool _onKey(QEvent::Type type, const QString& label, bool repeat) {
    using mainModule::controlKeyDown;
    if (repeat) {
        console::printLine("Key repeat: " + label);
        return false;
    }
    if (type == QEvent::KeyPress) {
        if (label.contains("Control")) {
            controlKeyDown = true;
        }
        if (controlKeyDown && label.contains("E")) {
            enableEditableControls();
        }
        console::printLine("Key down: " + label);
        return false;
    }
    if (label.contains("Control")) {
        controlKeyDown = false;
    }
    if (controlKeyDown && label.contains("D")) {
        takeOverTypedWiIds();
        disableEditableControls();
    }
    console::printLine("Key up: " + label);
    return false;
}

void installKeyHandler() {
    // The static pointer makes later calls do nothing once a handler exists; before a QApplication
    // exists nothing is installed, and a later call can still install it.
    static KeyHandler* handler = nullptr;
    if (handler == nullptr && qApp != nullptr) {
        handler = new KeyHandler(qApp);
        qApp->installEventFilter(handler);
    }
}
