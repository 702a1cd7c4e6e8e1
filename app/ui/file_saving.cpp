/*
 * Suggests, asks for and writes save files. chooseSavePath builds a name from the connected serial
 * number and a word. chooseSavePathNamed turns that name into a tidied suggestion in the recent
 * folder and puts the extension on the chosen path. writeChosenFile writes the bytes atomically,
 * reporting a failure in an alert and success in the status line.
 */
#include "ui/file_saving.h"

#include "core/file_io.h"
#include "core/main_state.h"
#include "core/platform_services.h"
#include "core/recent_folder.h"
#include "ui/app_alert.h"
#include "ui/language_text.h"
#include "ui/status_line.h"

#include "device/screen_connection.h"
#include "link/connection.h"
#include <QFileInfo>
#include <QRegularExpression>

QString suggestedSaveName(const QString& name, const QString& extension) {
    // Padding of a serial number and parts left empty would give "A__-b" or "-b": every run of
    // separators becomes one (a dash when it holds one), and none stays at either end.
    static const QRegularExpression separatorRun(QStringLiteral("[-_]{2,}"));
    static const QRegularExpression separatorEnds(QStringLiteral("^[-_]+|[-_]+$"));
    QString safe = safeFileName(name.simplified(), QString());
    // Each replacement shortens the text, so the search resumes just after the start of the
    // replaced run: "A__-b" becomes "A-b", and "x__y" becomes "x_y".
    for (auto match = separatorRun.match(safe); match.hasMatch();
         match = separatorRun.match(safe, match.capturedStart() + 1)) {
        safe.replace(match.capturedStart(), match.capturedLength(),
                     match.captured().contains('-') ? QStringLiteral("-") : QStringLiteral("_"));
    }
    safe.remove(separatorEnds);
    const QString file = (safe.isEmpty() ? QStringLiteral("vexo") : safe) + "." + extension;
    const QString folder = recentFolder::start();
    return folder.isEmpty() ? file : folder + "/" + file;
}

QString chooseSavePath(const char* titleKey, const QString& what, const QString& extension) {
    // With an empty `what` the name ends in a dash, which the end-trimming in suggestedSaveName
    // removes.
    return chooseSavePathNamed(titleKey, screenConnection().serialNumber.trimmed() + "-" + what.trimmed(),
                               extension);
}

QString chooseSavePathNamed(const char* titleKey, const QString& name, const QString& extension) {
    const QString suggested = suggestedSaveName(name, extension);
    const QString chosen =
        platform::fileChooser().chooseFileToSave(languageText(titleKey), suggested, {extension.toUpper()});
    return chosen.isEmpty() ? chosen : withExtension(chosen, extension);
}

bool writeChosenFile(const QString& path, const QByteArray& bytes) {
    // Existence is taken before the write, so a failure alert can add that the older file was left
    // as it was.
    const bool existed = QFileInfo::exists(path);
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileError& error) {
        QString message = languageText("txtFileNotWritten") + "\n" + QString::fromUtf8(error.what());
        if (existed) {
            message += "\n" + languageText("txtFileLeftAsItWas");
        }
        showAppAlert(message);
        return false;
    }
    statusLine::show(languageText("txtFileSavedTo").arg(path));
    return true;
}
