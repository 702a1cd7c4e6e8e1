#include "core/recent_folder.h"

#include "core/platform_services.h"
#include "core/settings_file.h"

#include <QFileInfo>

namespace recentFolder {

namespace {
const QString lastFolderKey = QStringLiteral("lastFolder");
} // namespace

QString start() {
    const QString last = settingsFile::loadFromSettings(lastFolderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    return platform::documentsFolder().path();
}

void remember(const QString& chosenFile) {
    if (chosenFile.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(chosenFile).absolutePath();
    try {
        settingsFile::saveToSettings(lastFolderKey, folder);
    } catch (const settingsFile::SettingsValueError&) {
        // a folder name with a line break is not kept; the choosers start where they did
    }
}

} // namespace recentFolder
