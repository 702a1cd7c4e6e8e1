#include "ui/file_actions.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/platform_services.h"
#include "core/window_refresh.h"
#include "ui/app_alert.h"
#include "device/image_kinds.h"
#include "device/programming.h"
#include "link/communication.h"
#include "ui/change_list_dialog.h"
#include "ui/file_menu_hooks.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"
#include "ui/save_dialog.h"
#include "ui/widget_user_dialogs.h"

namespace {

const QString fileExtension = QStringLiteral("bin");

} // namespace

void saveProgrammingFile() {
    if (!canSaveProgramming()) {
        return;
    }
    if (!deviceReadyForSave()) {
        showAppAlert(languageText("txtNoDeviceToSave"));
        return;
    }
    const QString path = chooseSavePath("frm_oppc", {}, fileExtension);
    if (path.isEmpty()) {
        return;
    }
    if (!saveProgrammingFromScreens()) {
        return; // the encoder showed why
    }
    if (writeChosenFile(path, communication::programData)) {
        console::printLine("Programming data saved to " + path);
    }
}

void openProgrammingFile() {
    if (imageKindFor(communication::currentDeviceType) == nullptr) {
        return;
    }
    const QString path = platform::fileChooser().chooseFileToOpen(languageText("frm_open1"), {fileExtension});
    if (path.isEmpty()) {
        return;
    }
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError& error) {
        showAppAlert(languageText("txtFileNotRead") + "\n" + QString::fromUtf8(error.what()));
        return;
    }
    if (bytes.size() != communication::programDataSize) {
        showAppAlert(languageText("txtFileWrongSize").arg(bytes.size()).arg(communication::programDataSize));
        return;
    }
    confirmDiscardingChanges(mainWindow::globalContext(), [bytes, path] {
        try {
            openProgrammingImage(bytes);
            console::printLine("Programming data opened from " + path);
        } catch (const AppError& error) {
            showAppAlert(QString::fromUtf8(error.what()));
        }
    });
}

void registerFileActions() {
    fileMenuHooks::onSave = saveProgrammingFile;
    fileMenuHooks::onOpen = openProgrammingFile;
}
