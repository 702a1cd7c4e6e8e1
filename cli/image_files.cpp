/*
 * Reads and writes the files the commands work on and turns FileError and CodecError into
 * CommandFailure messages that name the path. readImageOfKind parses a programming file with
 * readProgrammingFile, checks the file kind named by its marks, and then checks the image size.
 * writeImageLike does the reverse: it composes a marked file again from the original marks, or
 * writes the raw bytes.
 */
#include "cli/image_files.h"

#include "cli/cli_command.h"
#include "core/file_io.h"
#include "device/file_kinds.h"
#include "image/image_fields.h"

QByteArray readInputFile(const QString& path) {
    try {
        return readWholeFile(path);
    } catch (const FileError& error) {
        throw CommandFailure(QString("cannot read %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
}

void requireImageSize(const QString& path, const QByteArray& image, DeviceType type, int size) {
    // For example, a 100-byte file read for a kind of 256 bytes gives "PATH holds 100 bytes; a
    // KIND image has 256".
    if (image.size() != size) {
        // One pass of arg(): a path holding "%2" stays as it is.
        throw CommandFailure(
            QString("%1 holds %2 bytes; a %3 image has %4")
                .arg(path, QString::number(image.size()), deviceTypeKey(type), QString::number(size))
                .toStdString());
    }
}

programmingFile::Contents readProgrammingFile(const QString& path) {
    try {
        return programmingFile::parse(readInputFile(path));
    } catch (const CodecError& error) {
        throw CommandFailure(QString("%1: %2").arg(path, QString::fromUtf8(error.what())).toStdString());
    }
}

programmingFile::Contents readImageOfKind(const QString& path, DeviceType type, int size) {
    programmingFile::Contents contents = readProgrammingFile(path);
    if (contents.marks) {
        const fileKinds::FileKind* fileKind = fileKinds::kindOfCode(contents.marks->deviceCode);
        // The file kinds are compared as table entries, so two device types that share one file
        // kind both accept the file. A code with no kind fails as well and is named "device".
        if (fileKind == nullptr || fileKind != fileKinds::kindOf(type)) {
            throw CommandFailure(QString("%1 holds the image of a %2 (code %3, serial %4), not of a %5")
                                     .arg(path,
                                          fileKind == nullptr ? QString("device") : QString(fileKind->name),
                                          QString::number(contents.marks->deviceCode),
                                          contents.marks->serialNumber, deviceTypeKey(type))
                                     .toStdString());
        }
    }
    // The size is checked for raw and marked files alike, after the kind, so a file of the wrong
    // kind is reported as such first.
    requireImageSize(path, contents.image, type, size);
    return contents;
}

QByteArray readImageOfSize(const QString& path, DeviceType type, int size) {
    return readImageOfKind(path, type, size).image;
}

void writeOutput(const QString& path, const QByteArray& bytes) {
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileError& error) {
        throw CommandFailure(QString("cannot write %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
}

void writeImageLike(const QString& path, const QByteArray& image,
                    const std::optional<programmingFile::Marks>& marks) {
    if (!marks) {
        writeOutput(path, image);
        return;
    }
    // The marks are copied, so the caller's marks stay as they were read.
    programmingFile::Marks now = *marks;
    now.savedAt = QDateTime::currentDateTime();
    now.written = false; // a new file, not what a write left on the device
    try {
        // compose can fail with a CodecError, which is reported against the output path in the
        // same way as a write failure.
        writeOutput(path, programmingFile::compose(image, now));
    } catch (const CodecError& error) {
        throw CommandFailure(
            QString("cannot write %1: %2").arg(path, QString::fromUtf8(error.what())).toStdString());
    }
}
