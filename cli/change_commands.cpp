#include "cli/commands.h"

#include "core/app_error.h"
#include "device/backups.h"
#include "device/image_kinds.h"
#include "link/identification.h"

#include <QFile>

namespace {

QByteArray readImageOfSize(const QString& path, int size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CommandFailure(("cannot read " + path + ": " + file.errorString()).toStdString());
    }
    const QByteArray image = file.readAll();
    if (image.size() != size) {
        throw CommandFailure(QString("%1 holds %2 bytes; the kind's image has %3").arg(path).arg(image.size()).arg(size).toStdString());
    }
    return image;
}

} // namespace

int runDiffCommand(const QStringList& arguments) {
    QStringList rest = arguments;
    const DeviceIdentity identity = identityForCode(takeKindOption(rest));
    if (rest.size() != 2) {
        throw UsageError("diff needs OLD and NEW");
    }
    const ImageKind* kind = imageKindFor(identity.type);
    if (kind == nullptr || kind->layout == nullptr) {
        throw CommandFailure(("images of kind " + deviceTypeKey(identity.type) + " cannot be compared yet").toStdString());
    }
    const QByteArray before = readImageOfSize(rest.at(0), identity.imageSize);
    const QByteArray after = readImageOfSize(rest.at(1), identity.imageSize);
    standardOutput() << changeListText(imageChanges(kind->layout(), before, after));
    return 0;
}

int runBackupsCommand(const QStringList& arguments) {
    if (arguments.size() != 1) {
        throw UsageError("backups needs the device's SERIAL number");
    }
    for (const backups::Backup& backup : backups::list(arguments.first())) {
        standardOutput() << backup.madeAt.toString("yyyy-MM-dd HH:mm:ss") << "  " << backup.path << '\n';
    }
    return 0;
}
