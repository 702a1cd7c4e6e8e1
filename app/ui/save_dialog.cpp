/*
 * Guards and drives a save. saveWithProgress checks that a device is ready and that writeRefusal
 * has no objection, then hands the write to confirmChangesThenWrite, whose callback runs
 * writeWithProgress. That opens the shared saving dialog (kept in mainDialogs::saveProgressDialog)
 * and runs the encoder, closing the dialog again when the encoder returns false.
 */
#include "ui/save_dialog.h"

#include "core/console.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "i18n/i18n_manager.h"
#include "link/connection.h"
#include "link/firmware_states.h"
#include "link/work_loop.h"
#include "ui/alert_dialog.h"
#include "ui/change_list_dialog.h"
#include "ui/progress_dialog.h"

#include <array>
#include <memory>
#include <optional>

ProgressDialog* showSaveDialog(QWidget* context) {
    // A saving dialog still held from an earlier save is closed first, so the pointer tracks a
    // single dialog.
    if (mainDialogs::saveProgressDialog) {
        mainDialogs::saveProgressDialog->close();
    }
    auto* dialog = new ProgressDialog(context, I18Manager::getStringOr("txtSavingData", "Saving data..."),
                                      I18Manager::getStringOr("txtSavingDone", "Done!"));
    dialog->setObjectName(QStringLiteral("saveProgressDialog"));
    dialog->setMessage(I18Manager::getStringOr("txtSavingDataWait", "Saving data. Please wait..."));
    dialog->setValue(0);
    mainDialogs::saveProgressDialog = dialog;
    dialog->present();
    return dialog;
}

bool deviceReadyForSave() {
    // Any of these four serial states counts as ready, provided the work loop is running; every
    // other state refuses the save.
    constexpr std::array<SerialStates, 4> readyStates{
        SerialStates::COMSTATE_CONNECTED, SerialStates::COMSTATE_WAIT_ALIVE_RESP,
        SerialStates::COMSTATE_SEND_DATA, SerialStates::COMSTATE_WAIT_SEND_DATA};
    return screenConnection().workLoopRunning() &&
           std::find(readyStates.begin(), readyStates.end(), screenConnection().currentSerialState) !=
               readyStates.end();
}

bool writeWithProgress(QWidget* context, const std::function<bool()>& encoder) {
    if (!deviceReadyForSave()) {
        return false; // the connection ended while the changes were shown
    }
    showSaveDialog(context);
    if (encoder()) {
        return true;
    }
    if (mainDialogs::saveProgressDialog) {
        mainDialogs::saveProgressDialog->close();
    }
    return false;
}

bool saveWithProgress(QWidget* context, const std::function<bool()>& encoder) {
    if (!deviceReadyForSave()) {
        console::printLine("Save refused: no device with a completely read image");
        // The alert says the firmware is busy while a firmware update runs, and otherwise that
        // there is no device to save to.
        const char* reason =
            screenConnection().firmwareUpdateRunning() ? "txtFirmwareBusy" : "txtNoDeviceToSave";
        showAlertDialog(context, I18Manager::getString("AppName"), I18Manager::getString(reason));
        return false;
    }
    // Before the change list: without a whole backup of what the device holds nothing is written.
    if (const QString refusal = writeRefusal(); !refusal.isEmpty()) {
        console::printLine(refusal);
        showAlertDialog(context, I18Manager::getString("AppName"), refusal);
        return false;
    }
    // Set when the write ran; the change list may run it later, after this returned.
    auto started = std::make_shared<std::optional<bool>>();
    confirmChangesThenWrite(context,
                            [context, encoder, started] { *started = writeWithProgress(context, encoder); });
    // If the callback already ran, its result is returned; if it has not run yet, true means the
    // write is waiting for "Write". For example, an empty optional gives true and a stored false
    // gives false.
    return !started->has_value() || **started;
}
