/*
 * Implements two command-line commands: diff lists every byte difference between two device images
 * of one kind, and backups lists the stored backups of one device serial. Both write to standard
 * output and report a wrong call as UsageError.
 */
#include "cli/commands.h"
#include "cli/image_files.h"

#include "core/app_error.h"
#include "core/terminal_text.h"
#include "device/backups.h"
#include "device/image_kinds.h"
#include "i18n/i18n_manager.h"
#include "link/identification.h"

int runDiffCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    // The options are taken out first, wherever they stand, so that only the OLD and NEW paths
    // remain in rest.
    const DeviceIdentity identity = identityForCode(takeKindOption(rest));
    loadLanguageOption(rest);
    if (rest.size() != 2) {
        throw UsageError("diff needs OLD and NEW");
    }
    const ImageKind* kind = imageKindFor(identity.type);
    // A kind without a field layout cannot be split into fields, so the comparison is refused as a
    // CommandFailure.
    if (kind == nullptr || kind->layout == nullptr) {
        throw CommandFailure(
            ("images of kind " + deviceTypeKey(identity.type) + " cannot be compared yet").toStdString());
    }
    // Both files are read at the image size of the chosen kind.
    const QByteArray before = readImageOfSize(rest.at(0), identity.type, identity.imageSize);
    const QByteArray after = readImageOfSize(rest.at(1), identity.type, identity.imageSize);
    // Every byte that differs: fields byte for byte, then the bytes outside every field.
    std::vector<FieldChange> changes =
        imageChanges(kind->layout(), before, after, FieldComparison::storedBytes);
    for (FieldChange& change : unshownByteChanges(kind->layout(), before, after)) {
        changes.push_back(std::move(change));
    }
    if (changes.empty()) { // said, so that a silent run is never taken for a failed one
        standardOutput() << I18Manager::getStringOr("txtNoDifferences", "no differences") << '\n';
        return 0;
    }
    standardOutput() << terminalLines(changeListText(changes)); // the images' names and texts
    return 0;
}

int runBackupsCommand(const QStringList& arguments) {
    if (arguments.size() != 1) {
        throw UsageError("backups needs the device's SERIAL number");
    }
    for (const backups::Backup& backup : backups::list(arguments.first())) {
        // One line per backup: its time to the second, its path passed through terminalText, and
        // "written" when the backup is marked so.
        standardOutput() << backup.madeAt.toString("yyyy-MM-dd HH:mm:ss") << "  " << terminalText(backup.path)
                         << (backup.written ? "  written" : "") << '\n';
    }
    return 0;
}
