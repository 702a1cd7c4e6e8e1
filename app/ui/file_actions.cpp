/*
 * Carries the file menu's save and open of programming data. Saving checks the device, asks for a
 * path, composes the file from the screens' image and the connected device's marks, and writes it.
 * Opening reads and parses the file, then lets fileKinds::check choose one verdict: show an alert,
 * ask about the serial number or the kind, or go straight to openChecked. openChecked is the
 * common end for every opening path. It guards unsaved changes, then loads the image and notes the
 * path.
 */
#include "ui/file_actions.h"

#include "core/console.h"
#include "core/file_io.h"
#include "core/platform_services.h"
#include "core/window_refresh.h"
#include "device/file_kinds.h"
#include "device/image_kinds.h"
#include "device/programming.h"
#include "device/screen_connection.h"
#include "image/image_fields.h"
#include "image/programming_file.h"
#include "link/connection.h"
#include "ui/app_alert.h"
#include "ui/change_list_dialog.h"
#include "ui/file_menu_hooks.h"
#include "ui/file_questions.h"
#include "ui/file_saving.h"
#include "ui/language_text.h"
#include "ui/save_dialog.h"
#include "ui/widget_user_dialogs.h"

#include <QDialog>
#include <QLocale>

namespace {

const QString fileExtension = QStringLiteral("bin");

} // namespace

void saveProgrammingFile() {
    // Failing the first check returns without a word; failing the second tells the user why.
    if (!canSaveProgramming()) {
        return;
    }
    if (!deviceReadyForSave()) {
        showAppAlert(languageText("txtNoDeviceToSave"));
        return;
    }
    // An empty path ends the save before anything is composed.
    const QString path = chooseSavePath("frm_oppc", {}, fileExtension);
    if (path.isEmpty()) {
        return;
    }
    QByteArray file;
    // compose may throw AppError; its reason goes to the console and to an alert, and no file is
    // written.
    try {
        file = programmingFile::compose(imageFromScreens(), fileKinds::connectedMarks());
    } catch (const AppError& error) {
        console::printLine(error.what());
        showAppAlert(QString::fromUtf8(error.what()));
        return;
    }
    if (writeChosenFile(path, file)) {
        // Printed only on success; writeChosenFile has already reported any failure itself.
        console::printLine("Programming data saved to " + path + "; nothing was sent to the device");
    }
}

namespace {

QWidget* mainContext() {
    return widgetUserDialogs::globalContext();
}

void openChecked(const QByteArray& image, const QString& path) {
    // The load runs only inside the confirmation callback, so declining leaves the screens as they
    // were. If the load throws, noteOpenedFile is skipped and the path is not recorded.
    confirmDiscardingChanges(mainContext(), [image, path] {
        try {
            openProgrammingImage(image);
            noteOpenedFile(path);
            console::printLine("Programming data opened from " + path);
        } catch (const AppError& error) {
            showAppAlert(QString::fromUtf8(error.what()));
        }
    });
}

QString connectedKindName() {
    const fileKinds::FileKind* kind = fileKinds::kindOf(screenConnection().currentDeviceType);
    return kind == nullptr ? screenConnection().deviceTypeName : fileKinds::shownName(*kind);
}

void askForSerial(const programmingFile::Contents& contents, const QString& path) {
    const programmingFile::Marks& marks = *contents.marks;
    const QString message =
        languageText("txtFileOtherSerial")
            .arg(marks.serialNumber, QLocale().toString(marks.savedAt, QLocale::ShortFormat),
                 screenConnection().serialNumber);
    QDialog* question = showChangeListDialog(mainContext(), languageText("frm_open1"), message, {},
                                             languageText("btnOpenAnyway"),
                                             [image = contents.image, path] { openChecked(image, path); });
    question->setObjectName(QStringLiteral("fileSerialDialog"));
}

void askForKind(const QByteArray& image, const QString& path) {
    askFileKind(
        mainContext(), languageText("txtFileAskKind").arg(image.size()), fileKinds::kindsOfSize(image.size()),
        [image, path](const fileKinds::FileKind& kind) {
            if (!fileKinds::kindMatches(kind, fileKinds::connectedDevice())) {
                showAppAlert(
                    languageText("txtFileKindMismatch").arg(fileKinds::shownName(kind), connectedKindName()));
                return;
            }
            openChecked(image, path);
        });
}

} // namespace

void openProgrammingFileAt(const QString& path) {
    programmingFile::Contents contents;
    try {
        // Read failures and parse failures get different alerts; only a parse failure names the
        // path.
        contents = programmingFile::parse(readWholeFile(path));
    } catch (const FileError& error) {
        showAppAlert(languageText("txtFileNotRead") + "\n" + QString::fromUtf8(error.what()));
        return;
    } catch (const CodecError& error) {
        showAppAlert(languageText("txtFileDamaged") + "\n" + path + ": " + QString::fromUtf8(error.what()));
        return;
    }
    // Every verdict returns here. Only askSerial, askKind and open can go on to load the file, and
    // the first two do so only after an answer.
    switch (fileKinds::check(contents, fileKinds::connectedDevice())) {
    case fileKinds::Verdict::wrongSize:
        showAppAlert(languageText("txtFileWrongSize")
                         .arg(contents.image.size())
                         .arg(screenConnection().programDataSize));
        return;
    case fileKinds::Verdict::otherKind: {
        const fileKinds::FileKind* kind = fileKinds::kindOfCode(contents.marks->deviceCode);
        showAppAlert(languageText("txtFileOtherKind")
                         .arg(kind == nullptr ? QString::number(contents.marks->deviceCode)
                                              : fileKinds::shownName(*kind),
                              contents.marks->serialNumber, connectedKindName()));
        return;
    }
    case fileKinds::Verdict::askSerial:
        askForSerial(contents, path);
        return;
    case fileKinds::Verdict::askKind:
        askForKind(contents.image, path);
        return;
    case fileKinds::Verdict::open:
        openChecked(contents.image, path);
        return;
    }
}

void openProgrammingFile() {
    // Device types without an image kind return before the chooser is shown.
    if (imageKindFor(screenConnection().currentDeviceType) == nullptr) {
        return;
    }
    const QString path = platform::fileChooser().chooseFileToOpen(languageText("frm_open1"), {fileExtension});
    if (path.isEmpty()) {
        return;
    }
    openProgrammingFileAt(path);
}

void registerFileActions() {
    fileMenuHooks::onSave = saveProgrammingFile;
    fileMenuHooks::onOpen = openProgrammingFile;
}
