#include "cli/image_files.h"

#include "cli/cli_command.h"
#include "core/file_io.h"

QByteArray readInputFile(const QString& path) {
    try {
        return readWholeFile(path);
    } catch (const FileError& error) {
        throw CommandFailure(QString("cannot read %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
}

void requireImageSize(const QString& path, const QByteArray& image, DeviceType type, int size) {
    if (image.size() != size) {
        throw CommandFailure(QString("%1 holds %2 bytes; a %3 image has %4")
                                 .arg(path)
                                 .arg(image.size())
                                 .arg(deviceTypeKey(type))
                                 .arg(size)
                                 .toStdString());
    }
}

QByteArray readImageOfSize(const QString& path, DeviceType type, int size) {
    const QByteArray image = readInputFile(path);
    requireImageSize(path, image, type, size);
    return image;
}

void writeOutput(const QString& path, const QByteArray& bytes) {
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileError& error) {
        throw CommandFailure(QString("cannot write %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
}
