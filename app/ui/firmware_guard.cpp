#include "ui/firmware_guard.h"

#include "link/firmware_file.h"
#include "link/firmware_states.h"
#include "ui/change_list_dialog.h"
#include "ui/language_text.h"

void confirmAndStartFirmwareUpdate(QWidget* context) {
    if (!communication::firmwareUpdateRefusal().isEmpty()) {
        communication::startFirmwareUpdate(); // shows why not
        return;
    }
    const QString update = languageText("frm_update");
    showChangeListDialog(context, update, firmware::confirmationText(), {}, update,
                         [] { communication::startFirmwareUpdate(); });
}

void askToStopFirmwareUpdate(QWidget* context, std::function<void()> afterStop) {
    showChangeListDialog(context, languageText("frm_update"), languageText("txtFirmwareStopQuestion"), {},
                         languageText("btnStopUpdate"), [afterStop = std::move(afterStop)] {
                             communication::abandonFirmwareUpdate();
                             if (afterStop) {
                                 afterStop();
                             }
                         });
}
