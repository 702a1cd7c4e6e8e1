#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

// The hidden edit mode of the wireless IDs: Control+E makes the wireless-ID fields of the
// tab and the wireless-ID and RSSI fields of the dialog take typing; releasing D while
// Control is held copies the typed IDs, in upper case, into the records and locks the fields.
// UI thread only.

namespace mainModule {
// A Control key is down (from its key-down to its key-up).
extern bool controlKeyDown;
} // namespace mainModule

// Every row's wireless-ID and RSSI fields take typing / are locked; the screens follow.
void enableEditableControls();
void disableEditableControls();

// Tells open screens that the edit mode started or ended.
class EditModeNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};
EditModeNotifier& editModeNotifier();

// The label of a key as the handler compares it: Qt's name of the key, "Control" for Control.
QString keyLabel(int key);

// One key event (KeyPress, KeyRelease; repeat for an auto-repeated press) with the key's
// label. Prints "Key down: ", "Key up: " or "Key repeat: " and the label. Never handles
// the event: the key still reaches the focused field.
bool _onKey(QEvent::Type type, const QString& label, bool repeat);

// Installs the application-wide handler that passes every key event to _onKey (once).
void installKeyHandler();
