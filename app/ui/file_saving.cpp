#include "ui/file_saving.h"

#include "core/file_io.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "ui/app_alert.h"
#include "ui/language_text.h"

QString chooseSavePath(const char* titleKey, const QString& nameSuffix, const QString& extension) {
    return chooseSavePathNamed(titleKey, mainModule::serialNumberController.text() + nameSuffix, extension);
}

QString chooseSavePathNamed(const char* titleKey, const QString& name, const QString& extension) {
    const QString suggested = suggestedFilePath(name, extension);
    const QString chosen =
        platform::fileChooser().chooseFileToSave(languageText(titleKey), suggested, {extension.toUpper()});
    return chosen.isEmpty() ? chosen : withExtension(chosen, extension);
}

bool writeChosenFile(const QString& path, const QByteArray& bytes) {
    try {
        writeFileAtomically(path, bytes);
        return true;
    } catch (const FileError& error) {
        showAppAlert(languageText("txtFileNotWritten") + "\n" + QString::fromUtf8(error.what()));
        return false;
    }
}
