/*
 * Wraps starting and abandoning a firmware update in confirmation dialogs. A start is confirmed
 * with a text built from the connection and the device name, unless the connection reports a
 * refusal. Stopping asks first, then abandons the update and runs the caller's follow-up.
 */
#include "ui/firmware_guard.h"

#include "core/main_state.h"
#include "device/screen_connection.h"
#include "link/connection.h"
#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "ui/change_list_dialog.h"
#include "ui/language_text.h"

void confirmAndStartFirmwareUpdate(QWidget* context) {
    if (!screenConnection().firmwareUpdateRefusal().isEmpty()) {
        screenConnection().startFirmwareUpdate(); // shows why not
        return;
    }
    const QString update = languageText("frm_update");
    showChangeListDialog(
        context, update,
        firmware::confirmationText(screenConnection(), mainModule::deviceNameController.text()), {}, update,
        [] { screenConnection().startFirmwareUpdate(); });
}

void askToStopFirmwareUpdate(QWidget* context, std::function<void()> afterStop) {
    showChangeListDialog(context, languageText("frm_update"), languageText("txtFirmwareStopQuestion"), {},
                         languageText("btnStopUpdate"), [afterStop = std::move(afterStop)] {
                             screenConnection().abandonFirmwareUpdate();
                             // afterStop may be empty; when set, it runs only after
                             // abandonFirmwareUpdate has returned.
                             if (afterStop) {
                                 afterStop();
                             }
                         });
}
